// The heads-up windows drawn over the level: the info window and the count-down timer.
#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/state/game_state.h"
#include "runtime/format.h"

namespace ModGFX {

using namespace dx7;

namespace {

std::string TwoDigits(int16_t n) {
    std::string text = rt::Str(n);
    return text.size() == 1 ? "0" + text : text;
}

}  // namespace

void DrawInfoWindow() {
    try {
        DirectDrawSurface7& info = Use(InfoSurf);
        info.BltColorFill(RECT{3, 4, 195, 62}, 0);
        TextFont.name = "verdana";
        TextFont.bold = false;
        TextFont.size = 8;
        info.SetFont(TextFont);
        // The inside is black already; a transparent background keeps each line from
        // cutting into the one above it.
        info.SetFontTransparency(true);
        info.SetForeColor(RGB(128, 128, 128));
        info.DrawText(4, 3, "Level " + rt::Str(GameState::LevelNumber), false);
        info.DrawText(4, 13, " Name: " + GameState::LevelName, false);
        info.DrawText(4, 24, " Creator: " + GameState::LevelCreator, false);
        info.DrawText(4, 35, "Points: " + rt::Str(GameState::Points), false);
        info.DrawText(4, 46, "Password: " + GameState::LevelPassword, false);
    } catch (const rt::RuntimeError&) {
        // The window stays as far as it got; the frame still shows it.
    }
}

std::string TimerText() {
    return TwoDigits(GameState::TimeLeftMinutes) + ":" + TwoDigits(GameState::TimeLeftSeconds);
}

void DrawTimerWindow() {
    DirectDrawSurface7& timer = Use(TimerSurf);
    timer.BltColorFill(RECT{3, 4, 73, 36}, 0);
    TextFont.name = "digiface";
    TextFont.bold = false;
    TextFont.size = 24;
    timer.SetFont(TextFont);
    timer.SetFontTransparency(true);
    timer.SetForeColor(RGB(128, 128, 128));
    timer.DrawText(4, 1, TimerText(), false);
}

}  // namespace ModGFX
