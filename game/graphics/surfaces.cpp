// The nine off-screen surfaces every picture of the game is composed from, and the tile set
// that each level may replace.
#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <string>

#include "game/dxerrors/clsDX7Err.h"
#include "game/graphics/gfx_log.h"
#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/state/game_state.h"
#include "levelfile/graphics_set.h"
#include "pictures/pictures.h"
#include "runtime/paths.h"
#include "runtime/user_folders.h"

namespace ModGFX {

using namespace dx7;

namespace {

DDSURFACEDESC2 OffScreen(int32_t width, int32_t height) {
    DDSURFACEDESC2 desc;
    desc.lFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.ddsCaps.lCaps = 0;
    desc.lWidth = width;
    desc.lHeight = height;
    return desc;
}

std::string Shown(std::string_view nameAsWritten) {
    return rt::DisplayPath(rt::DataFolderHolding(nameAsWritten), nameAsWritten);
}

DirectDraw7& DDraw() {
    if (!GameState::DDraw) throw rt::RuntimeError(rt::kObjectNotSet);
    return *GameState::DDraw;
}

// The JPEG route: decoded, turned into a bitmap and made into a surface, all in memory, so
// the game needs no write access to its own folder. The log still tells the steps of the
// temporary bitmap file, which is how the players' logs have always read.
Surface JpegSurface(const std::string& name, int32_t width, int32_t height,
                    const std::string& loadName, const std::string& logName) {
    LogLine("Process: Creating " + name);
    LogLine("Info: JPEG");
    DDSURFACEDESC2 desc = OffScreen(width, height);
    const std::filesystem::path file = rt::FindDataFile("\\Graphics\\" + loadName);
    QImage picture;
    try {
        picture = pictures::Load(file, pictures::kMaxGameDecodedMegabytes);
    } catch (const rt::RuntimeError& e) {
        // A picture refused says which file and why; a missing one only what it is.
        if (e.Description() == rt::RuntimeError(e.Number()).Description()) throw;
        throw rt::RuntimeError(e.Number(), file.string() + ": " + e.Description());
    }
    LogLine("Loaded: " + Shown("\\graphics\\" + logName));
    LogLine("Created: " + Shown("\\graphics\\TempFile.Bmp"));
    Surface surface = DDraw().CreateSurfaceFromPicture(picture, desc);
    LogLine("Created: " + name);
    LogLine("Killed: " + Shown("\\graphics\\TempFile.Bmp"));
    picture = QImage();
    LogLine("Result: Surface Created Successfully");
    LogMemoryReport(true);
    return surface;
}

Surface BitmapSurface(const std::string& name, int32_t width, int32_t height,
                      const std::string& kindLine, const std::string& logName,
                      const std::string& loadName, bool blackKey) {
    LogLine("Process: Creating " + name);
    LogLine(kindLine);
    DDSURFACEDESC2 desc = OffScreen(width, height);
    LogLine("Loaded: " + Shown("\\graphics\\" + logName));
    Surface surface =
        DDraw().CreateSurfaceFromFile(rt::FindDataFile("\\graphics\\" + loadName).string(), desc);
    LogLine("Process: Applying Black ColorKey to " + name);
    if (blackKey) surface->SetColorKey(DDCKEY_SRCBLT, DDCOLORKEY{0, 0});
    LogLine("Created: " + name);
    LogLine("Result: Surface Created Successfully");
    LogMemoryReport(true);
    return surface;
}

Surface EmptySurface(const std::string& name, int32_t width, int32_t height,
                     const std::string& kindLine) {
    LogLine("Process: Creating " + name);
    LogLine(kindLine);
    DDSURFACEDESC2 desc = OffScreen(width, height);
    Surface surface = DDraw().CreateSurface(desc);
    LogLine("Created: " + name);
    LogLine("Result: Surface Created Successfully");
    LogMemoryReport(true);
    return surface;
}

// What a failure says beyond its number's standard text (the file and the reason), after the
// lines the failure's report gives.
void LogOwnReason(const rt::RuntimeError& e) {
    if (e.Description() != rt::RuntimeError(e.Number()).Description())
        LogLine("WARNING: " + e.Description());
}

void LogSurfaceError(const rt::RuntimeError& e) {
    std::string name;
    const std::string description = GameState::DXErrors().RetDDrawErrorDesc(e.Number(), name);
    LogLine("Error: Surface Not Created");
    LogLine("DirectDraw Returned: " + description + "  (" + name + ")");
    LogOwnReason(e);
}

// Stands in for a picture that could not be made from its file: black, or covered with the
// unknown-tile pattern for the tile set and the sprite sheet, so that every cell and the
// player stay visible and the player can still play.
Surface StandIn(int32_t width, int32_t height, bool tilePattern) {
    DDSURFACEDESC2 desc = OffScreen(width, height);
    Surface surface = DDraw().CreateSurface(desc);
    if (tilePattern) {
        for (int32_t top = 0; top < height; top += levelfile::kTileSize)
            for (int32_t left = 0; left < width; left += levelfile::kTileSize)
                PaintUnknownTile(*surface, left, top);
    }
    return surface;
}

// One surface of the table: its failure is logged with the two error lines and a stand-in
// of its size takes its place, and the next surface is made as if nothing happened.
template <typename Make>
Surface Made(Make make, int32_t width, int32_t height, bool tilePattern = false) {
    try {
        return make();
    } catch (const rt::RuntimeError& e) {
        LogSurfaceError(e);
    }
    try {
        return StandIn(width, height, tilePattern);
    } catch (const rt::RuntimeError&) {
        return nullptr;  // no display to make it on: the drawers draw nothing
    }
}

}  // namespace

void CreateSurfaces() {
    try {
        LogHead("Initializing Surfaces...");
        LogLine("Process: Clearing Existing Surfaces");
        MainSurf.reset();
        BlockSurf.reset();
        SpriteSurf.reset();
        LevelSurf.reset();
        HelpSurf.reset();  // made again from their picture when next shown
        CardSurf.reset();
        LogLine("Result: Clearing Complete");

        MainSurf = Made([] { return JpegSurface("MainSurf", 640, 300, "title.Jpg", "title.jpg"); },
                        640, 300);
        BlockSurf = Made(
            [] {
                return BitmapSurface("BlockSurf", levelfile::kSetWidth, levelfile::kSetHeight,
                                     "Info: Bitmap", "Dirt.Bmp", "Dirt.bmp", false);
            },
            levelfile::kSetWidth, levelfile::kSetHeight, true);
        LevelSurf = Made([] { return EmptySurface("LevelSurf", 640, 480, "Info: Empty Surface"); },
                         640, 480);
        SpriteSurf = Made(
            [] {
                return BitmapSurface("SpriteSurf", 256, 64, "Info: Bitmap with transparencies",
                                     "Sprites.bmp", "Sprites.bmp", true);
            },
            256, 64, true);
        if (SpriteSurf) SpriteSurf->SetColorKey(DDCKEY_SRCBLT, DDCOLORKEY{0, 0});
        InfoSurf = Made(
            [] { return JpegSurface("InfoSurf", 200, 66, "InfoWindow.Jpg", "InfoWindow.jpg"); },
            200, 66);
        TimerSurf = Made(
            [] { return JpegSurface("TimerSurf", 78, 40, "InfoWindow.Jpg", "InfoWindow.jpg"); }, 78,
            40);
        CreditSurf = Made(
            [] { return EmptySurface("CreditSurf", 640, 428, "Info: Blank Surface"); }, 640, 428);
        DrawCredits();
        SoftwareSurf = Made(
            [] {
                return JpegSurface("SoftwareSurf", 185, 150, "Tarnwick_Software.Jpg",
                                   "Tarnwick_Software.jpg");
            },
            185, 150);
        PresentsSurf = Made(
            [] { return JpegSurface("PresentsSurf", 640, 120, "Presents.Jpg", "Presents.jpg"); },
            640, 120);
    } catch (const rt::RuntimeError& e) {
        LogSurfaceError(e);
    }
}

void ChangeGraphicsSet() {
    // The level just left is over: its repeated failures get their one line now.
    ReportRepeatedFailures();
    try {
        const std::string set = GameState::GraphicsSet;
        LogHead("Changing Graphics Set");
        LogLine("New Graphics set to load: " + set);
        LogLine("Process: Creating BlockSurf");
        LogLine("Info: Bitmap with transparencies");
        DDSURFACEDESC2 desc = OffScreen(levelfile::kSetWidth, levelfile::kSetHeight);
        LogLine("Loaded: " + Shown("\\graphics\\" + set));
        // A name from a level file must not lead out of the graphics folder: anything but a
        // plain file name is treated as the missing file it would be there.
        if (!rt::IsPlainFileName(set)) throw rt::RuntimeError(rt::kFileNotFound);
        // The tile set in use is replaced only by one that could be made.
        const std::filesystem::path file = rt::FindDataFile("\\graphics\\" + set);
        BlockSurf = DDraw().CreateSurfaceFromFile(file.string(), desc);
        LogLine("Process: Applying Black ColorKey to BlockSurf");
        LogLine("Created: BlockSurf");
        LogLine("Result: Surface Created Successfully");
        // A picture of another size is drawn from, as the tile set always was, but its cells
        // are not the tiles: say so. Only its header is read again.
        const QSize size = QImageReader(QString::fromStdString(file.string())).size();
        if (size.isValid() &&
            (size.width() != levelfile::kSetWidth || size.height() != levelfile::kSetHeight))
            LogLine("WARNING: " + file.string() + " is " + std::to_string(size.width()) +
                    " \u00d7 " + std::to_string(size.height()) + ", not " +
                    std::to_string(levelfile::kSetWidth) + " \u00d7 " +
                    std::to_string(levelfile::kSetHeight));
    } catch (const rt::RuntimeError& e) {
        LogLine("Error: Creating new Graphics set");
        LogLine("DirectDraw: " + ModLog::DDrawError(e.Number()));
        LogLine(ModLog::RunTimeErrorLine(e));
        // The level is drawn with the tile set in use (the stand-in when there was none).
        if (!BlockSurf) {
            try {
                BlockSurf = StandIn(levelfile::kSetWidth, levelfile::kSetHeight, true);
            } catch (const rt::RuntimeError&) {
            }
        }
    }
}

}  // namespace ModGFX
