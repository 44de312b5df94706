// The level frame: the level picture kept up to date in LevelSurf, composed with the player
// sprite and the heads-up windows in the back buffer and flipped onto the screen.
#include <vector>

#include "game/graphics/gfx_log.h"
#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/state/game_state.h"
#include "game/state/light_map.h"
#include "game/state/loop_timing.h"
#include "game/state/run_services.h"
#include "levelfile/graphics_set.h"
#include "runtime/clock.h"
#include "runtime/convert.h"
#include "runtime/format.h"

namespace ModGFX {

using namespace dx7;
using GameState::kHeight;
using GameState::kWidth;

namespace {

constexpr int kTile = levelfile::kTileSize;
constexpr int32_t kUnknownTileColour = 0xF81F;  // magenta in RGB565

void PaintCell(DirectDrawSurface7& level, DirectDrawSurface7& tiles, int x, int y) {
    const size_t i = static_cast<size_t>(y * kWidth + x);
    const int code = GameState::Floor.Cells()[i];
    const int light = GameState::LightMap.Cells()[i];
    if (code >= levelfile::kTileRows) {
        PaintUnknownTile(level, x * kTile, y * kTile);
        return;
    }
    const levelfile::TileRect r = levelfile::TileSource(code, light);
    level.BltFast(x * kTile, y * kTile, tiles, RECT{r.left, r.top, r.right, r.bottom},
                  DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
}

}  // namespace

// A tile code without a row in the tile set shows as a magenta and black checker, so a
// level that holds one is easy to see instead of showing stray pixels.
void PaintUnknownTile(DirectDrawSurface7& level, int32_t left, int32_t top) {
    const int half = kTile / 2;
    level.BltColorFill(RECT{left, top, left + kTile, top + kTile}, kUnknownTileColour);
    level.BltColorFill(RECT{left + half, top, left + kTile, top + half}, 0);
    level.BltColorFill(RECT{left, top + half, left + half, top + kTile}, 0);
}

bool RecoverLostSurfaces() {
    if (GameState::DisplayReady != rt::kTrue) return false;
    SurfacesLost = rt::kFalse;
    while (!DisplayUsable()) {
        ModMain::DoEvents();
        // The window's return comes as an event; there is nothing to draw until then.
        ModMain::WaitForEvents(100);
        SurfacesLost = rt::kTrue;
    }
    ModMain::DoEvents();
    // A display that went away and came back between two frames leaves its surfaces lost
    // although the test now answers 0; without this every later copy would fail for good.
    if (PrimarySurf && PrimarySurf->IsLost()) SurfacesLost = rt::kTrue;
    if (SurfacesLost == rt::kTrue) {
        LogLine("SURFACES LOST");
        SurfacesLost = rt::kFalse;
        GameState::DDraw->RestoreAllSurfaces();
        CreateSurfaces();
        // The re-created surfaces hold "Dirt.bmp" and an empty level picture: put the level's
        // own tile set back and repaint every cell, so the picture is whole at once.
        if (GameState::LevelInPlay == rt::kTrue && !GameState::GraphicsSet.empty()) {
            ChangeGraphicsSet();
        }
        RepaintWholeLevel = true;
    }
    return true;
}

void DrawLevel() {
    try {
        if (GameState::UseLighting == rt::kTrue && GameState::UseSpotLighting == rt::kTrue) {
            ModMain::LightPass();
        }
        DirectDrawSurface7& level = Use(LevelSurf);
        DirectDrawSurface7& tiles = Use(BlockSurf);
        const auto& light = GameState::LightMap.Cells();
        const auto& previous = GameState::PrevLightMap.Cells();
        const auto& dirty = GameState::CellDirty.Cells();
        const auto& floor = GameState::Floor.Cells();
        // New surfaces hold another picture, or none: every cell is painted.
        const bool all = RepaintWholeLevel || ShownLevel.level.lock() != LevelSurf ||
                         ShownLevel.tiles.lock() != BlockSurf;
        if (all) ShownLevel.cells.fill(-1);
        ShownLevel.level = LevelSurf;
        ShownLevel.tiles = BlockSurf;
        for (int x = 0; x < kWidth; ++x) {
            for (int y = 0; y < kHeight; ++y) {
                const size_t i = static_cast<size_t>(y * kWidth + x);
                // A fully lit cell is painted again only when its tile changed: the same
                // tile at the same light is the picture the cell already shows.
                const int32_t shows = floor[i] * 256 + light[i];
                if (light[i] != previous[i] || dirty[i] == rt::kTrue ||
                    ShownLevel.cells[i] != shows) {
                    PaintCell(level, tiles, x, y);
                    ShownLevel.cells[i] = shows;
                }
            }
        }
        RepaintWholeLevel = false;
    } catch (const rt::RuntimeError& e) {
        if (DrawFailure.First()) {
            LogLine("Error: Level Could Not Be Drawn");
            LogLine("DirectDraw: " + ModLog::DDrawError(e.Number()));
        }
    }
}

void MeasureFrameRate(float timer) {
    FpsCounterRecord& c = FpsCounter;
    if (c.Frames == 30) {
        // A batch that passes midnight is measured across it (the timer restarts at 0).
        if (c.StartTime != 0)
            c.CurrentFps = 30.0f / static_cast<float>(ModMain::TimerDifference(c.StartTime, timer));
        c.StartTime = timer;
        c.Frames = 0;
    }
    ++c.Frames;
    if (c.CurrentFps > GameState::FpsHigh) GameState::FpsHigh = c.CurrentFps;
    uint8_t& index = GameState::FpsSampleIndex;
    const bool wasAbove = index > 4;
    if (!wasAbove) {
        GameState::FpsSamples[index] = c.CurrentFps;
        ++index;
    }
    if (wasAbove || index >= 4) {
        float sum = 0;
        for (float sample : GameState::FpsSamples)
            sum += sample;
        GameState::FpsAverage = sum / 5;
    }
    if (index == 5) index = 0;
}

void CountUnchangedFrames() {
    if (!GameState::DDraw) return;
    const std::vector<int64_t> refreshes = GameState::DDraw->TakeUnchangedRefreshes();
    if (refreshes.empty() || GameState::GameOutcome != 0) return;
    // Each refresh the level frame was left as it was is a frame shown, measured when it came.
    for (const int64_t at : refreshes)
        MeasureFrameRate(rt::TimerAt(at));
}

void DrawGameFrame() {
    try {
        if (!RecoverLostSurfaces()) return;
        DrawLevel();
        DirectDrawSurface7& back = Use(BackBuffer);
        back.BltFast(0, 0, Use(LevelSurf), RECT{0, 0, 640, 480}, DDBLTFAST_WAIT);
        back.BltFast(GameState::PlayerPixelX, GameState::PlayerPixelY, Use(SpriteSurf),
                     RECT{0, 0, kTile, kTile}, DDBLTFAST_SRCCOLORKEY);
        if (GameState::ShowInfo == rt::kTrue) {
            DrawInfoWindow();
            back.BltFast(0, 0, Use(InfoSurf), RECT{0, 0, 200, 66}, DDBLTFAST_WAIT);
        }
        if (GameState::ShowTimer == rt::kTrue) {
            DrawTimerWindow();
            back.BltFast(562, 0, Use(TimerSurf), RECT{0, 0, 78, 40}, DDBLTFAST_WAIT);
        }
        // Measured when it shows, as the frames left as drawn are.
        MeasureFrameRate(rt::TimerAt(GameState::DDraw->RefreshOfNextFlip()));
        if (GameState::ShowInfo != rt::kTrue && GameState::ShowFps == rt::kTrue) {
            TextFont.name = "Times New Roman";
            TextFont.size = 8;
            TextFont.bold = false;
            back.SetFont(TextFont);
            back.SetForeColor(RGB(255, 255, 255));
            back.DrawText(10, 10, "FPS: " + rt::Format(FpsCounter.CurrentFps, "#.00"), false);
        }
        DrawPauseScreen(back);
        Use(PrimarySurf).Flip(nullptr, DDFLIP_WAIT);
    } catch (const rt::RuntimeError&) {
        // A failed copy, text or flip ends this frame; the next one tries again.
    }
}

}  // namespace ModGFX
