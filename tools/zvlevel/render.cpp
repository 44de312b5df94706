// zvlevel render [--lighting] LEVEL OUT.png: the level as the game shows it when it starts.
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdio>

#include "game/graphics/mod_gfx.h"
#include "game/run/game_state.h"
#include "game/run/mod_main.h"
#include "levelfile/level.h"
#include "pictures/level_picture.h"
#include "pictures/pictures.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"
#include "tools/zvlevel/commands.h"

namespace {

namespace GS = GameState;

// The light at the level's start, worked out by the game's own light pass and gamma shift:
// the spot light around the light sources and the player on the start gate (when the level
// uses spot lighting) and the ambient colour's ramp.
pictures::LevelLight GameLight(const levelfile::Level& level) {
    pictures::LevelLight light;
    for (int x = 0; x < levelfile::kWidth; ++x)
        for (int y = 0; y < levelfile::kHeight; ++y) {
            const size_t i = static_cast<size_t>(levelfile::CellIndex(x, y));
            GS::Floor(x, y) = level.floor[i];
            GS::Value(x, y) = level.value[i];
        }
    GS::UseLighting = level.useLighting;
    GS::UseSpotLighting = level.useSpotLighting;
    int sx = 0, sy = 0;
    pictures::StartCell(level, sx, sy);
    GS::SetPlayerCell(static_cast<int16_t>(std::max(0, sx)), static_cast<int16_t>(std::max(0, sy)));
    GS::LightMap.Fill(0);
    ModMain::LightPass();
    for (int x = 0; x < levelfile::kWidth; ++x)
        for (int y = 0; y < levelfile::kHeight; ++y)
            light.cells[static_cast<size_t>(levelfile::CellIndex(x, y))] = GS::LightMap(x, y);
    // Every level load sets the ambient ramp from the level's colour.
    const int16_t offsets[3] = {level.ambientRed, level.ambientGreen, level.ambientBlue};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            light.ramp[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<uint8_t>(
                ModGFX::AmbientRampLevel(static_cast<uint16_t>(i * 257), offsets[c]) >> 8);
    return light;
}

QImage LoadDataPicture(const std::string& name) {
    if (!rt::IsPlainFileName(name)) throw rt::RuntimeError(rt::kBadFileName);
    return pictures::Load(rt::FindDataFile("graphics\\" + name));
}

}  // namespace

int CmdRender(const std::vector<std::string>& args) {
    bool lighting = false;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        if (a == "--lighting")
            lighting = true;
        else
            files.push_back(a);
    }
    if (files.size() != 2) {
        std::fputs("usage: zvlevel render [--lighting] LEVEL OUT.png\n", stderr);
        return 2;
    }
    levelfile::Level level;
    try {
        levelfile::LevelModelSink sink(level);
        levelfile::ReadLevelFile(files[0], sink);
    } catch (const levelfile::LevelError& e) {
        ReportError(files[0], e);
        return 1;
    }
    QImage tiles;
    try {
        tiles = LoadDataPicture(level.graphicsSet);
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "zvlevel: %s: the graphics set \"%s\" cannot be loaded: %s\n",
                     files[0].c_str(), level.graphicsSet.c_str(), e.Description().c_str());
        return 1;
    }
    QImage sprites;
    try {
        sprites = LoadDataPicture("Sprites.bmp");
    } catch (const rt::RuntimeError&) {
        // As in the game, a missing sprite sheet shows no player; the level is drawn.
    }
    const QImage picture = pictures::DrawLevelPicture(
        level, tiles, sprites, lighting ? GameLight(level) : pictures::LevelLight{});
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        std::fprintf(stderr, "zvlevel: %s: the picture could not be made\n", files[1].c_str());
        return 1;
    }
    try {
        rt::WriteFileAtomically(files[1], std::string_view(png.constData(), png.size()));
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "zvlevel: %s: %s\n", files[1].c_str(), e.Description().c_str());
        return 1;
    }
    return 0;
}
