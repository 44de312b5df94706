// What a paused level shows over its picture: "PAUSED", or the help box with the keys.
#include <iterator>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/state/game_state.h"
#include "levelfile/graphics_set.h"
#include "runtime/user_folders.h"

namespace ModGFX {

using namespace dx7;

namespace {

constexpr int32_t kHelpWidth = 400, kHelpHeight = 160;
constexpr int32_t kHelpX = (640 - kHelpWidth) / 2, kHelpY = (480 - kHelpHeight) / 2;

struct HelpLine {
    const char* key;
    const char* does;
};
int helpPage = 0;

// The README's table of keys.
constexpr HelpLine kHelpLines[] = {
    {"Arrow keys", "walk (two arrows at once walk diagonally)"},
    {"Space", "take an exit, use a teleporter, press a key switch"},
    {"Tab", "the level's info window"},
    {"Enter", "the clock"},
    {"F", "the frame rate"},
    {"P", "pause, and go on again"},
    {"F1", "these keys"},
    {"F11", "fill the screen, or whole-number scaling"},
    {"Esc", "end the game run"},
    {"Controller", "D-pad or left stick walk; A Space, X Tab,"},
    {"", "Y Enter, Start P, Back Esc"},
};

struct TileName {
    uint8_t code;
    const char* name;
};
// Each kind of tile a player meets, as the level's own tile set draws it.
constexpr TileName kTileNames[] = {
    {14, "Fruit: 1 point"},
    {15, "Fruit: 2 points"},
    {16, "Fruit: 5 points"},
    {17, "Fruit: 10 points"},
    {1, "Wall"},
    {61, "Key switch: Space"},
    {60, "Gate"},
    {62, "Teleporter: Space"},
    {52, "Conveyor"},
    {41, "Exit: Space"},
    {38, "Start"},
    {66, "Rubble: as a wall"},
};

void DrawTileNames(DirectDrawSurface7& box, int32_t x0, int32_t y0) {
    constexpr int kColumns = 3, kColumnWidth = 128, kRowHeight = 30;
    int i = 0;
    for (const TileName& tile : kTileNames) {
        const int32_t x = x0 + 12 + (i % kColumns) * kColumnWidth;
        const int32_t y = y0 + (i / kColumns) * kRowHeight;
        ++i;
        try {
            const int32_t top = tile.code * levelfile::kTileSize;
            box.BltFast(x, y, Use(BlockSurf), RECT{0, top, levelfile::kTileSize, top + 16},
                        DDBLTFAST_WAIT);
        } catch (const rt::RuntimeError&) {
            // Without the tile set the names still stand.
        }
        box.DrawText(x + 22, y + 2, tile.name, false);
    }
}

void DrawHelpBox(DirectDrawSurface7& back) {
    DirectDrawSurface7* box = &back;
    int32_t x0 = kHelpX, y0 = kHelpY;
    try {
        box = &FramedBox(HelpSurf, kHelpWidth, kHelpHeight);
        x0 = y0 = 0;
    } catch (const rt::RuntimeError&) {
        // Without the picture the box is drawn straight onto the frame, frameless.
    }
    box->BltColorFill(RECT{x0 + 5, y0 + 6, x0 + kHelpWidth - 5, y0 + kHelpHeight - 6}, 0);
    TextFont.name = "verdana";
    TextFont.bold = false;
    TextFont.size = 8;
    box->SetFont(TextFont);
    box->SetFontTransparency(true);
    box->SetForeColor(RGB(128, 128, 128));
    int32_t y = y0 + 8;
    if (helpPage == 0) {
        box->DrawText(x0 + 10, y,
                      "Paused. The keys (Right: the tiles; any other key goes on):", false);
        y += 15;
        for (const HelpLine& line : kHelpLines) {
            box->DrawText(x0 + 10, y, line.key, false);
            box->DrawText(x0 + 90, y, line.does, false);
            y += 11;
        }
    } else {
        box->DrawText(x0 + 10, y,
                      "Paused. The tiles (Left: the keys; any other key goes on):", false);
        DrawTileNames(*box, x0, y0 + 28);
    }
    if (box != &back) {
        back.BltFast(kHelpX, kHelpY, *box, RECT{0, 0, kHelpWidth, kHelpHeight}, DDBLTFAST_WAIT);
    }
}

void DrawPausedText(DirectDrawSurface7& back) {
    back.BltColorFill(RECT{250, 222, 390, 258}, 0);
    TextFont.name = "Digiface";
    TextFont.bold = true;
    TextFont.size = 20;
    back.SetFont(TextFont);
    back.SetForeColor(RGB(100, 100, 200));
    back.DrawText(274, 226, "PAUSED", false);
}

}  // namespace

void SetHelpPage(int page) {
    helpPage = page == 1 ? 1 : 0;
}

int HelpPage() {
    return helpPage;
}

// A box's frame is the info window's picture, made to the box's size when first needed
// (and again after the display was lost), so the box is drawn like the info window.
DirectDrawSurface7& FramedBox(Surface& slot, int32_t width, int32_t height) {
    if (!slot || slot->IsLost()) {
        slot.reset();
        if (!GameState::DDraw) throw rt::RuntimeError(rt::kObjectNotSet);
        DDSURFACEDESC2 desc;
        desc.lFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.lWidth = width;
        desc.lHeight = height;
        slot = GameState::DDraw->CreateSurfaceFromFile(
            rt::FindDataFile("\\graphics\\InfoWindow.Jpg").string(), desc);
    }
    return *slot;
}

void DrawPauseScreen(DirectDrawSurface7& back) {
    if (GameState::Paused != rt::kTrue) return;
    if (GameState::ShowHelp == rt::kTrue) {
        DrawHelpBox(back);
    } else if (ResultCardShown()) {
        DrawResultCard(back);
    } else {
        DrawPausedText(back);
    }
}

}  // namespace ModGFX
