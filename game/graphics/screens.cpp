// The screens besides the level: loading, the title with its scrolling credits, and the two
// end screens.
#include <string>
#include <vector>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/state/game_state.h"
#include "game/state/level_list.h"
#include "game/state/run_services.h"
#include "game/state/upper_case.h"
#include "runtime/format.h"

namespace ModGFX {

using namespace dx7;

namespace {

// The big blue text of the loading and end screens.
void UseScreenFont(DirectDrawSurface7& back) {
    TextFont.name = "Digiface";
    TextFont.bold = true;
    TextFont.size = 20;
    back.SetFont(TextFont);
    back.SetForeColor(RGB(100, 100, 200));
}

void ShowBackBuffer() {
    Use(PrimarySurf).Flip(nullptr, DDFLIP_WAIT);
    ModMain::DoEvents();
}

constexpr RECT kWholeScreen{0, 0, 640, 480};

// The screen font's face is fixed-width and fits 41 characters across the screen from x = 5;
// a longer text is broken at its spaces (a word longer than a line stands alone and is cut
// at the edge).
std::vector<std::string> WrapWords(const std::string& text) {
    constexpr size_t kLineChars = 40;
    std::vector<std::string> lines;
    std::string line;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t space = text.find(' ', pos);
        const size_t end = space == std::string::npos ? text.size() : space;
        const std::string word = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() > kLineChars) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

using Lines = std::vector<std::pair<int32_t, std::string>>;

// Whether an end screen must draw its lines: not when both buffers already hold them on the
// same surfaces and no other drawer took the back buffer since (this pass took it once).
bool EndScreenMustDraw(const Lines& lines) {
    EndScreenPicture& shown = ShownEndScreen;
    const bool same = shown.lines == lines && BackBufferUses == shown.uses + 1 &&
                      shown.primary.lock() == PrimarySurf && shown.back.lock() == BackBuffer &&
                      !BackBuffer->IsLost();
    shown.uses = BackBufferUses;
    if (!same) {
        shown.lines = lines;
        shown.primary = PrimarySurf;
        shown.back = BackBuffer;
        shown.buffersHolding = 0;
    }
    if (shown.buffersHolding == 2) return false;
    ++shown.buffersHolding;
    return true;
}

// The result card of the level that led here, over the completed or load-failed screen, is
// part of what the screen shows: a line of its own (at y = -1, never drawn as text), so that
// the screen is drawn again when the card comes or goes.
void AddResultCard(Lines& lines) {
    if (const ResultCard* card = CurrentResultCard()) {
        std::string key;
        for (int line = 0; line < kResultCardLines; ++line)
            key += ResultCardLine(*card, line) + "\n";
        lines.emplace_back(-1, key);
    }
}

void DrawLines(DirectDrawSurface7& back, const Lines& lines) {
    for (const auto& [y, text] : lines)
        if (y >= 0) back.DrawText(5, y, text, false);
    if (ResultCardShown()) DrawResultCard(back);
}

}  // namespace

void DrawLoadingScreen() {
    DirectDrawSurface7& back = Use(BackBuffer);
    back.BltColorFill(kWholeScreen, 0);
    UseScreenFont(back);
    back.DrawText(5, 5, "Please Wait: Loading...", false);
    ShowBackBuffer();
}

// The end screens are drawn on every pass of the loop; a pass that would draw what both
// buffers already hold only flips.
void DrawCompletedScreen() {
    DirectDrawSurface7& back = Use(BackBuffer);
    UseScreenFont(back);
    SetAmbientGamma(0, 0, 0);
    Lines lines{{5, "Well Done. You've completed Zephyrvale"},
                {30, "Total Points: " + rt::Str(GameState::Points)}};
    AddResultCard(lines);
    if (EndScreenMustDraw(lines)) {
        back.BltColorFill(kWholeScreen, 0);
        DrawLines(back, lines);
    }
    ShowBackBuffer();
}

void DrawOutOfTimeScreen() {
    DirectDrawSurface7& back = Use(BackBuffer);
    UseScreenFont(back);
    const Lines lines{{5, "Oh Well. You Ran Out of time."},
                      {30, "Total Points: " + rt::Str(GameState::Points)},
                      {55, "Password: " + ModMain::LevelListLine(GameState::LevelNumber)}};
    const bool draw = EndScreenMustDraw(lines);
    if (draw) back.BltColorFill(kWholeScreen, 0);
    SetAmbientGamma(0, 0, 0);
    if (draw) DrawLines(back, lines);
    ShowBackBuffer();
}

void DrawLoadFailedScreen() {
    DirectDrawSurface7& back = Use(BackBuffer);
    UseScreenFont(back);
    Lines lines{{5, "SORRY, LEVEL " + rt::Str(GameState::LevelNumber) + " COULD NOT BE LOADED"}};
    int y = 30;
    for (const std::string& line : WrapWords(ModMain::UpperCase(GameState::LevelLoadFailure))) {
        lines.emplace_back(y, line);
        y += 25;
    }
    lines.emplace_back(y, "TOTAL POINTS: " + rt::Str(GameState::Points));
    AddResultCard(lines);
    const bool draw = EndScreenMustDraw(lines);
    if (draw) back.BltColorFill(kWholeScreen, 0);
    SetAmbientGamma(0, 0, 0);
    if (draw) DrawLines(back, lines);
    ShowBackBuffer();
}

void DrawTitleFrame() {
    try {
        if (!RecoverLostSurfaces()) return;
        DirectDrawSurface7& back = Use(BackBuffer);
        back.BltFast(0, 0, Use(MainSurf), RECT{0, 0, 640, 300}, DDBLTFAST_WAIT);
        int32_t top = 0;
        if (CreditScrollDown == rt::kTrue) {
            CreditScroll = static_cast<int16_t>(CreditScroll + 2);
            if (CreditScroll >= 248) {
                CreditScroll = 248;
                CreditScrollDown = rt::kFalse;
            }
            top = CreditScroll < 0 ? 0 : CreditScroll;
        } else {
            CreditScroll = static_cast<int16_t>(CreditScroll - 2);
            if (CreditScroll <= 0) {
                CreditScroll = 0;
                CreditScrollDown = rt::kTrue;
            }
            top = CreditScroll;
        }
        back.BltFast(0, 300, Use(CreditSurf), RECT{0, top, 640, top + 180}, DDBLTFAST_WAIT);
        Use(PrimarySurf).Flip(nullptr, DDFLIP_WAIT);
    } catch (const rt::RuntimeError&) {
        // The title is drawn again 100 ms later.
    }
}

}  // namespace ModGFX
