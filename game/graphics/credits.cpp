// The credits that scroll under the title picture.
#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"

namespace ModGFX {

using namespace dx7;

namespace {

constexpr int32_t kFirst = RGB(128, 128, 255);
constexpr int32_t kHeading = RGB(128, 128, 200);
constexpr int32_t kName = RGB(180, 180, 200);
constexpr int32_t kClosing = RGB(200, 200, 200);

// Who made the game is told in the project's README; the credits name the team.
const char* const kTeam = "  The Zephyrvale team";
const char* const kContact = "  see README.md beside the game";

void Set(int index, int32_t colour, const std::string& text) {
    CreditColours[index] = colour;
    CreditLines[index] = text;
}

}  // namespace

void DrawCredits() {
    if (!CreditSurf) throw rt::RuntimeError(rt::kObjectNotSet);
    DirectDrawSurface7& credits = *CreditSurf;
    TextFont.name = "arial";
    TextFont.bold = false;
    TextFont.size = 10;
    credits.SetFont(TextFont);
    // Lines 11 pixels apart are closer than the font is high: on the black surface a
    // transparent background keeps each line from cutting off the one above.
    credits.SetFontTransparency(true);
    credits.BltColorFill(RECT{0, 0, 640, 428}, 0);

    Set(1, kFirst, "The Team Behind Zephyrvale were:");
    Set(2, kHeading, "Main Programmer");
    Set(3, kName, kTeam);
    Set(5, kHeading, "Game Idea");
    Set(6, kName, kTeam);
    Set(8, kHeading, "Level Design");
    Set(9, kName, kTeam);
    Set(11, kHeading, "Setup Program");
    Set(12, kName, kTeam);
    Set(14, kHeading, "Beta Testers");
    Set(15, kName, kTeam);
    Set(16, kName, "  and every player who tells us");
    Set(17, kName, "  what they found");
    Set(18, kName, "  ");
    Set(19, kName, "  ");
    Set(20, kName, "  ");
    Set(22, kHeading, "Graphics");
    Set(23, kName, kTeam);
    Set(27, kHeading, "Contact the Zephyrvale team at:");
    Set(28, kName, kContact);
    Set(29, kName, "  (the project's page is named there)");
    Set(31, kHeading, "Contact the Zephyrvale team at:");
    Set(32, kName, kContact);
    Set(33, kName, "");
    Set(34, kClosing, "Thank you for playing this game. Any comments");
    Set(35, kClosing, "or suggestions? Send them to the Zephyrvale team...");

    for (int i = 0; i < kCreditLineCount; ++i) {
        credits.SetForeColor(CreditColours[i]);
        credits.DrawText(10, 11 * i, "      " + CreditLines[i], false);
    }
    CreditScroll = -40;
    CreditScrollDown = rt::kTrue;
}

}  // namespace ModGFX
