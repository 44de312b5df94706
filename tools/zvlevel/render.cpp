// zvlevel render [--lighting] LEVEL OUT.png: the level as the game shows it when it starts.
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cstdio>

#include "levelfile/level.h"
#include "pictures/level_picture.h"
#include "pictures/pictures.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"
#include "tools/zvlevel/commands.h"

namespace {

// Turns a level file into a PNG in stages: read the level, load the tile picture it names, load
// the sprites, draw, encode, write. A stage that fails prints its message and returns 1 before the
// output file is touched, except that the sprites may be absent. The tile picture's name comes out
// of the level file, so it must be a plain file name before it is joined to the graphics folder.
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
    // An unknown option counts as a file here: "--dark a.zvl b.png" makes three and ends in the
    // usage text.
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
    // Stays a null image when loading fails, and is passed to the drawing call like that.
    QImage sprites;
    try {
        sprites = LoadDataPicture("Sprites.bmp");
    } catch (const rt::RuntimeError&) {
        // As in the game, a missing sprite sheet shows no player; the level is drawn.
    }
    const QImage picture = pictures::DrawLevelPicture(
        level, tiles, sprites,
        lighting ? pictures::LevelStartLight(level) : pictures::LevelLight{});
    // Encoding into memory first means a failed encoding leaves an existing output file alone. The
    // format is named outright, so the output's extension does not matter.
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
