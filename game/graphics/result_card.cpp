// The result card: what the level just left gave, over the next level while it waits.
#include <optional>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "runtime/format.h"

namespace ModGFX {

using namespace dx7;

namespace {

// With the 640 by 480 frame, the card's top left corner comes to (190, 198).
constexpr int32_t kCardWidth = 260, kCardHeight = 84;
constexpr int32_t kCardX = (640 - kCardWidth) / 2, kCardY = (480 - kCardHeight) / 2;

// A copy of the caller's card, empty while none shows. CurrentResultCard points into it, so that
// pointer must not be used after HideResultCard.
std::optional<ResultCard> shown;

std::string TwoDigits(int value) {
    const std::string text = rt::Str(value);
    return text.size() == 1 ? "0" + text : text;
}

}  // namespace

void ShowResultCard(const ResultCard& card) {
    shown = card;
}

void HideResultCard() {
    shown.reset();
}

bool ResultCardShown() {
    return shown.has_value();
}

const ResultCard* CurrentResultCard() {
    return shown ? &*shown : nullptr;
}

// A line number outside 0 to 4 gives an empty string.
std::string ResultCardLine(const ResultCard& card, int line) {
    switch (line) {
        case 0:
            return "Level " + rt::Str(card.level) + " done: " + card.name;
        case 1:
            return "Points: " + rt::Str(card.points) + " of " + rt::Str(card.total);
        case 2:
            // Only the seconds are padded: 2 minutes and 5 seconds read "2:05", where the timer
            // window has "02:05".
            return "Time left: " + rt::Str(card.minutesLeft) + ":" + TwoDigits(card.secondsLeft);
        case 3:
            // Tested first, so a run that keeps no records never claims a new best, even with
            // newBest set.
            if (!card.bestsKept) return "No bests are kept in this run.";
            return card.newBest ? "A new best!" : "Your best stands.";
        case 4:
            return "Any key or click goes on";
        default:
            return {};
    }
}

void DrawResultCard(DirectDrawSurface7& back) {
    if (!shown) return;
    DirectDrawSurface7* box = &back;
    int32_t x0 = kCardX, y0 = kCardY;
    try {
        // If this throws, box, x0 and y0 still hold the frame and the card's place on it, so the
        // drawing below works for both cases.
        box = &FramedBox(CardSurf, kCardWidth, kCardHeight);
        x0 = y0 = 0;
    } catch (const rt::RuntimeError&) {
        // Without the picture the card is drawn straight onto the frame, frameless.
    }
    // CardSurf is kept between frames and the text background is transparent, so the last pass's
    // text must be wiped first. The inset leaves the picture's border standing.
    box->BltColorFill(RECT{x0 + 5, y0 + 6, x0 + kCardWidth - 5, y0 + kCardHeight - 6}, 0);
    TextFont.name = "verdana";
    TextFont.size = 8;
    box->SetFontTransparency(true);
    int32_t y = y0 + 8;
    for (int line = 0; line < kResultCardLines; ++line) {
        // Must match the case in ResultCardLine that gives "A new best!".
        const bool best = line == 3 && shown->newBest && shown->bestsKept;
        TextFont.bold = line == 0 || best;
        box->SetFont(TextFont);
        box->SetForeColor(line == 0 ? RGB(200, 200, 230)
                          : best    ? RGB(240, 200, 80)
                                    : RGB(128, 128, 128));
        box->DrawText(x0 + 12, y, ResultCardLine(*shown, line), false);
        // The wider steps set off the heading and the closing hint: the lines start 8, 23, 35, 47
        // and 62 below the card's top.
        y += line == 0 || line == 3 ? 15 : 12;
    }
    if (box != &back) {
        back.BltFast(kCardX, kCardY, *box, RECT{0, 0, kCardWidth, kCardHeight}, DDBLTFAST_WAIT);
    }
}

}  // namespace ModGFX
