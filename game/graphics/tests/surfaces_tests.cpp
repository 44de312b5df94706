// Display set-up, the surfaces and their log, the tile set change and shut-down.
#include <gmock/gmock.h>

#include <regex>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/graphics/tests/gfx_fixture.h"
#include "game/state/game_state.h"
#include "runtime/textfile.h"

namespace gfxtest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Compared as fixed text because the test display reports fixed sizes: 8192 Kb free of 16384 Kb is
// 50.0%. The RAM and virtual memory lines depend on the machine, so patterns match those.
const std::string kShortReport1 = "    Info: Available Video Memory totals 8192 Kb (50.0%)";
// The whole line must match, including the two spaces before the bracket. The digits are free but
// the shape is not: one decimal, with commas allowed as thousands separators.
const std::regex kPhysLine(
    R"(    Info: Available Physical RAM totals [0-9,]*\.[0-9] Kb  \([0-9,]*\.[0-9]%\))");
const std::regex kVirtLine(
    R"(    Info: Available Virtual Memory totals [0-9,]*\.[0-9] Kb  \([0-9,]*\.[0-9]%\))");

// Replaces the three lines of every short memory report by one marker line.
std::vector<std::string> FoldShortReports(const std::vector<std::string>& lines) {
    // Lines outside a complete report are copied in their order, so the result can still be
    // compared line by line.
    std::vector<std::string> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The bounds test stands before the two look-ahead reads, so a first line too near the end
        // is copied as it is. The full report of InitDirectDraw is not folded either, because its
        // total RAM line follows the first line.
        if (lines[i] == kShortReport1 && i + 2 < lines.size() &&
            std::regex_match(lines[i + 1], kPhysLine) &&
            std::regex_match(lines[i + 2], kVirtLine)) {
            out.push_back("<memory>");
            i += 2;
        } else {
            out.push_back(lines[i]);
        }
    }
    return out;
}

// Adds nothing to the fixture. It gives these tests their suite name and is the base of
// MissingSetTest.
class SurfacesTest : public GraphicsTest {};

TEST_F(SurfacesTest, InitDirectDrawTakesTheScreenAndWritesTheFullMemoryReport) {
    ModGFX::InitDirectDraw();
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Initializing DirectDraw");
    EXPECT_EQ(lines[1], "    Info: Total Video Memory is 16384 Kb");
    EXPECT_EQ(lines[2], kShortReport1);
    EXPECT_TRUE(std::regex_match(
        lines[3], std::regex(R"(    Info: Total Physical RAM is [0-9,]*\.[0-9] Kb)")));
    EXPECT_TRUE(std::regex_match(lines[4], kPhysLine));
    EXPECT_TRUE(std::regex_match(
        lines[5], std::regex(R"(    Info: Total Virtual Memory is [0-9,]*\.[0-9] Kb)")));
    EXPECT_TRUE(std::regex_match(lines[6], kVirtLine));
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 7, lines.end()),
                ElementsAre("    Created: DirectDraw Object was created successfully",
                            "    Process: Cooperative Level was Set",
                            "    Process: Display Mode set to: 640x480 in 16bit colour",
                            "    Created: Primary Surface", "    Created: BackBuffer"));
    // Matching the whole list also proves that the cooperative level was set exactly once.
    EXPECT_THAT(display_->coopFlags, ElementsAre(0x51));
    EXPECT_EQ(display_->mode.w, 640);
    EXPECT_EQ(display_->mode.bpp, 16);
    // Flags in GameState and ModGFX hold -1 for true and 0 for false; the failure test below
    // expects 0 here.
    EXPECT_EQ(GameState::DisplayReady, -1);
    auto& back = Fake(ModGFX::BackBuffer);
    EXPECT_TRUE(back.transparent);
    EXPECT_EQ(back.foreColor, dx7::RGB(25, 25, 25));
}

TEST_F(SurfacesTest, InitDirectDrawFailureIsLoggedAndLeavesTheDisplayNotReady) {
    // Makes the display mode step fail. The cooperative level is set before it, so that line still
    // reaches the log ahead of the error lines.
    display_->failMode = true;
    ModGFX::InitDirectDraw();
    const auto lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 3], "    Process: Cooperative Level was Set");
    EXPECT_EQ(lines[lines.size() - 2], "    Error: DirectDraw Could not be intitialized.");
    // Checked in two parts because the text between them comes from the error lookup, in the form
    // "description (name)".
    EXPECT_THAT(lines.back(), HasSubstr("    Error: DirectDraw Error: "));
    EXPECT_THAT(lines.back(), HasSubstr(" ("));
    EXPECT_EQ(GameState::DisplayReady, 0);
}

TEST_F(SurfacesTest, CreateSurfacesMakesTheNineSurfacesWithTheirLogLines) {
    ModGFX::InitDirectDraw();
    // Drops the set-up lines, so the comparison below covers CreateSurfaces alone.
    ForgetLog();
    ModGFX::CreateSurfaces();

    const std::string temp = "    Created: " + Shown("\\graphics\\TempFile.Bmp");
    const std::string killed = "    Killed: " + Shown("\\graphics\\TempFile.Bmp");
    // A JPEG passes through a temporary bitmap: the log shows it created before the surface and
    // killed after it. That makes eight entries once the memory report is folded.
    auto jpeg = [&](const std::string& name, const std::string& file) {
        return std::vector<std::string>{"    Process: Creating " + name,
                                        "    Info: JPEG",
                                        "    Loaded: " + Shown("\\graphics\\" + file),
                                        temp,
                                        "    Created: " + name,
                                        killed,
                                        "    Result: Surface Created Successfully",
                                        "<memory>"};
    };
    // The kind is a parameter because the tile set and the sprite sheet are announced with
    // different words. No temporary file is involved, so there is no "Killed" line.
    auto bitmap = [&](const std::string& name, const std::string& kind, const std::string& file) {
        return std::vector<std::string>{"    Process: Creating " + name,
                                        "    " + kind,
                                        "    Loaded: " + Shown("\\graphics\\" + file),
                                        "    Process: Applying Black ColorKey to " + name,
                                        "    Created: " + name,
                                        "    Result: Surface Created Successfully",
                                        "<memory>"};
    };
    // These surfaces start without a picture, so there is no "Loaded" line, and five entries
    // remain.
    auto empty = [&](const std::string& name, const std::string& kind) {
        return std::vector<std::string>{"    Process: Creating " + name, "    " + kind,
                                        "    Created: " + name,
                                        "    Result: Surface Created Successfully", "<memory>"};
    };
    std::vector<std::string> expected = {"Initializing Surfaces...",
                                         "    Process: Clearing Existing Surfaces",
                                         "    Result: Clearing Complete"};
    for (const auto& part :
         {jpeg("MainSurf", "title.jpg"), bitmap("BlockSurf", "Info: Bitmap", "Dirt.Bmp"),
          empty("LevelSurf", "Info: Empty Surface"),
          bitmap("SpriteSurf", "Info: Bitmap with transparencies", "Sprites.bmp"),
          jpeg("InfoSurf", "InfoWindow.jpg"), jpeg("TimerSurf", "InfoWindow.jpg"),
          empty("CreditSurf", "Info: Blank Surface"), jpeg("SoftwareSurf", "Tarnwick_Software.jpg"),
          jpeg("PresentsSurf", "Presents.jpg")}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_THAT(FoldShortReports(LogLines()), ElementsAreArray(expected));

    EXPECT_FALSE(std::filesystem::exists(folder_ / "graphics" / "TempFile.Bmp"));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder_ / "graphics")) {
        left.push_back(e.path().filename().string());
    }
    // The surfaces above read six different files, as InfoWindow.jpg serves two of them, so one of
    // the seven is not used here. A temporary file left under another name would raise the count
    // to eight.
    EXPECT_EQ(left.size(), 7u) << "only the fixture pictures remain";

    // Refers to the surface in ModGFX instead of copying the handle, so the table looks at the
    // very objects CreateSurfaces filled.
    struct Size {
        const ModGFX::Surface& s;
        int w, h;
    };
    for (const Size& z : {Size{ModGFX::MainSurf, 640, 300}, Size{ModGFX::BlockSurf, 96, 1104},
                          Size{ModGFX::LevelSurf, 640, 480}, Size{ModGFX::SpriteSurf, 256, 64},
                          Size{ModGFX::InfoSurf, 200, 66}, Size{ModGFX::TimerSurf, 78, 40},
                          Size{ModGFX::CreditSurf, 640, 428}, Size{ModGFX::SoftwareSurf, 185, 150},
                          Size{ModGFX::PresentsSurf, 640, 120}}) {
        // Has to be an ASSERT: the next two lines go through the handle, which must not be empty.
        ASSERT_TRUE(z.s);
        EXPECT_EQ(z.s->Width(), z.w);
        EXPECT_EQ(z.s->Height(), z.h);
    }
    // Only the sprite sheet is colour-keyed, with black, despite the log's words.
    EXPECT_EQ(Fake(ModGFX::SpriteSurf).keyFlags, dx7::DDCKEY_SRCBLT);
    EXPECT_EQ(Fake(ModGFX::BlockSurf).keyFlags, 0);
    // The credits were written and their scroll restarted.
    EXPECT_EQ(ModGFX::CreditScroll, -40);
    // The timer window holds the info window picture scaled down: same corner colours.
    EXPECT_NEAR(ModGFX::TimerSurf->Pixel(77, 39) >> 11, ModGFX::InfoSurf->Pixel(199, 65) >> 11, 2);
}

// Pictures that cannot be made into their surface: each failure is logged once with the two
// error lines, a stand-in of the surface's size takes its place (black for a picture, the
// unknown-tile pattern for the tile set) and every later surface is still made.
TEST_F(SurfacesTest, APictureThatFailsIsLoggedAndStoodInForAndTheRestAreMade) {
    // Builds a bare 54-byte bitmap header: 14 bytes of file header, then an info header whose
    // size, 40, stands at offset 14. Width is at offset 18 and height at 22. No pixel data
    // follows, so the huge size exists only as a claim in the header.
    std::string huge = "BM";
    huge.resize(54, '\0');
    huge[14] = 40;
    // Writes both fields in one pass, lowest byte first: a0 86 01 00 reads as 0x000186A0, which is
    // 100000.
    for (int i = 0; i < 4; ++i)
        huge[18 + i] = huge[22 + i] = "\xa0\x86\x01\x00"[i];  // 100000
    const struct {
        const char* name;
        const char* file;
        std::string bytes;  // empty: the file is removed
    } cases[] = {
        {"missing jpeg", "Tarnwick_Software.Jpg", ""},
        {"text as jpeg", "Tarnwick_Software.Jpg", "x\n"},
        {"100000 x 100000 jpeg", "Tarnwick_Software.Jpg", huge},
        {"missing tile set", "Dirt.bmp", ""},
        {"text as tile set", "Dirt.bmp", "x\n"},
        {"100000 x 100000 tile set", "Dirt.bmp", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the picture that the previous case removed or overwrote, so that one file at
        // most is bad in a case.
        WritePictures();
        if (c.bytes.empty())
            std::filesystem::remove(folder_ / "graphics" / c.file);
        else
            rt::WriteWholeFile(folder_ / "graphics" / c.file, c.bytes);
        ModGFX::InitDirectDraw();
        ForgetLog();
        ModGFX::CreateSurfaces();
        const auto lines = FoldShortReports(LogLines());
        const bool tiles = std::string(c.file) == "Dirt.bmp";
        const std::string surface = tiles ? "BlockSurf" : "SoftwareSurf";
        // Finds the opening line of the surface under test; the positions below are counted from
        // it.
        const auto at = std::find(lines.begin(), lines.end(), "    Process: Creating " + surface);
        ASSERT_LT(at + 4, lines.end());
        // For the JPEG, at+0 is "Creating", at+1 the kind and at+2 the error. The tile set has
        // "Loaded" at at+2, which moves its error to at+3.
        const auto error = at + (tiles ? 3 : 2);  // a bitmap logs its "Loaded: " line first
        EXPECT_EQ(*error, "    Error: Surface Not Created");
        EXPECT_THAT(*(error + 1), ::testing::MatchesRegex("    DirectDraw Returned: .+  \\(.+\\)"));
        // A file that is there but refused is named, with the reason, after the two lines.
        const std::string path = (folder_ / "graphics" / c.file).string();
        auto next = error + 2;
        // A missing tile set is named in a warning too; only the missing JPEG goes without one.
        if (!c.bytes.empty() || tiles) {
            EXPECT_THAT(*next, ::testing::StartsWith("    WARNING: "));
            EXPECT_THAT(*next, ::testing::HasSubstr(path));
            // The same header bytes are stored under a JPEG name here, and the reason must still
            // give the size they claim. For the tile set just the path is checked.
            if (c.bytes == huge && !tiles) {
                EXPECT_THAT(*next, ::testing::HasSubstr("100000 x 100000 pixels is too large"));
            }
            ++next;
        }
        // The surface that follows in creation order must start directly after the error lines:
        // LevelSurf after BlockSurf, PresentsSurf after SoftwareSurf.
        EXPECT_EQ(*next,
                  tiles ? "    Process: Creating LevelSurf" : "    Process: Creating PresentsSurf");
        // Counts over the whole log, so an error repeated later or raised by another surface fails
        // the case.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "    Error: Surface Not Created"), 1);
        EXPECT_EQ(lines.back(), "<memory>") << "the last surface was made";
        for (const ModGFX::Surface* made :
             {&ModGFX::MainSurf, &ModGFX::BlockSurf, &ModGFX::LevelSurf, &ModGFX::SpriteSurf,
              &ModGFX::InfoSurf, &ModGFX::TimerSurf, &ModGFX::CreditSurf, &ModGFX::SoftwareSurf,
              &ModGFX::PresentsSurf}) {
            EXPECT_TRUE(*made);
        }
        if (tiles) {
            EXPECT_EQ(ModGFX::BlockSurf->Width(), 96);
            EXPECT_EQ(ModGFX::BlockSurf->Height(), 1104);
            EXPECT_EQ(ModGFX::BlockSurf->Pixel(0, 0), 0xF81F) << "the unknown-tile pattern";
            EXPECT_EQ(ModGFX::BlockSurf->Pixel(12, 4), 0);
        } else {
            EXPECT_EQ(ModGFX::SoftwareSurf->Width(), 185);
            EXPECT_EQ(ModGFX::SoftwareSurf->Pixel(100, 30), 0) << "black";
        }
    }
}

// No graphics folder at all: every picture is stood in for and the run can go on.
TEST_F(SurfacesTest, WithoutAGraphicsFolderEverySurfaceIsStoodInFor) {
    std::filesystem::remove_all(folder_ / "graphics");
    ModGFX::InitDirectDraw();
    ForgetLog();
    ModGFX::CreateSurfaces();
    const auto lines = LogLines();
    // Seven of the nine surfaces load a picture; LevelSurf and CreditSurf need no file and so
    // cannot fail this way.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    Error: Surface Not Created"), 7);
    EXPECT_TRUE(ModGFX::BlockSurf && ModGFX::SpriteSurf && ModGFX::PresentsSurf);
    EXPECT_EQ(ModGFX::SpriteSurf->Pixel(0, 0), 0xF81F) << "the player stays visible";
}

TEST_F(SurfacesTest, ChangeGraphicsSetLoadsTheLevelsSetScaledToTheTileSetSize) {
    StartDisplay();
    // The set is given as a file name inside the graphics folder, as the "Loaded" line below
    // shows.
    GameState::GraphicsSet = "Small.bmp";
    ModGFX::ChangeGraphicsSet();
    EXPECT_THAT(
        LogLines(),
        ElementsAre("Changing Graphics Set", "    New Graphics set to load: Small.bmp",
                    "    Process: Creating BlockSurf", "    Info: Bitmap with transparencies",
                    "    Loaded: " + Shown("\\graphics\\Small.bmp"),
                    "    Process: Applying Black ColorKey to BlockSurf", "    Created: BlockSurf",
                    "    Result: Surface Created Successfully",
                    // Its cells are not the tiles: the set's file and size are said.
                    "    WARNING: " + (folder_ / "graphics" / "Small.bmp").string() +
                        " is 48 \u00d7 552, not 96 \u00d7 1104"));
    ASSERT_TRUE(ModGFX::BlockSurf);
    // The file is 48 by 552, so both sides are doubled: 48 to 96 and 552 to 1104. The surface
    // keeps the size of the normal tile set.
    EXPECT_EQ(ModGFX::BlockSurf->Width(), 96);
    EXPECT_EQ(ModGFX::BlockSurf->Height(), 1104);
    // No key is set, although the log speaks of applying one.
    EXPECT_EQ(Fake(ModGFX::BlockSurf).keyFlags, 0);
}

// A missing set and a name that would leave the graphics folder take the same path.
class MissingSetTest : public SurfacesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingSetTest, LogsUpToLoadedThenTheThreeErrorLinesAndKeepsTheTileSetInUse) {
    StartDisplay();
    // A real tile set is placed outside the graphics folder, so the names with ".." lead to a file
    // that exists. Their failure then comes from the name and not from a missing file.
    std::filesystem::create_directories(folder_ / "elsewhere");
    std::filesystem::copy_file(folder_ / "graphics" / "Dirt.bmp", folder_ / "elsewhere" / "x.bmp");
    GameState::GraphicsSet = GetParam();
    const size_t loadedBefore = display_->filesLoaded.size();
    // Keeps a handle to the current tile set, to show afterwards that BlockSurf still holds that
    // same surface.
    const ModGFX::Surface inUse = ModGFX::BlockSurf;
    ASSERT_TRUE(inUse);
    ModGFX::ChangeGraphicsSet();
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4], "    Loaded: " + Shown(std::string("\\graphics\\") + GetParam()));
    EXPECT_EQ(lines[5], "    Error: Creating new Graphics set");
    EXPECT_THAT(lines[6], ::testing::StartsWith("    DirectDraw: "));
    EXPECT_THAT(lines[7], ::testing::EndsWith(")"));
    EXPECT_EQ(ModGFX::BlockSurf, inUse);
    // For the names that lead out, the display must not even have been asked to load a file.
    // Missing.bmp stays inside the folder, so its count is not checked.
    if (std::string(GetParam()).find("..") != std::string::npos) {
        EXPECT_EQ(display_->filesLoaded.size(), loadedBefore) << "nothing outside is opened";
    }
}

// The way out is spelled with both separators, since a backslash in a set's name may be turned
// into a slash before the file is opened.
INSTANTIATE_TEST_SUITE_P(Names, MissingSetTest,
                         ::testing::Values("Missing.bmp", "../elsewhere/x.bmp",
                                           "..\\elsewhere\\x.bmp"));

// Goes through four states on one display: gamma possible, gamma not possible, a failed query and
// no driver object. The log is emptied between them.
TEST_F(SurfacesTest, DisplayCapsDecideWhetherGammaIsPossible) {
    StartDisplay();
    ModGFX::GetDisplayCaps();
    EXPECT_THAT(LogLines(),
                ElementsAre("Getting DirectDraw Capabilities", "    Hardware Capabilities",
                            "         Can do gamma correction",
                            "           Ambient Lighting is possible on this computer"));
    EXPECT_EQ(ModGFX::GammaSupported, -1);

    ForgetLog();
    display_->gammaSupported = false;
    ModGFX::GetDisplayCaps();
    EXPECT_THAT(
        LogLines(),
        ElementsAre("Getting DirectDraw Capabilities", "    Hardware Capabilities",
                    "         Cant do gamma correction",
                    "          WARNING: Ambient lighting is not possible on this computer"));
    EXPECT_EQ(ModGFX::GammaSupported, 0);

    ForgetLog();
    display_->failCaps = true;
    // The step before left 0 here. Starting from -1 shows that a failed query leaves the flag
    // alone instead of clearing it.
    ModGFX::GammaSupported = -1;
    ModGFX::GetDisplayCaps();
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "    Error: Getting Hardware Information");
    EXPECT_THAT(lines[2], ::testing::MatchesRegex("    DirectDraw: .+ \\(.+\\)"));
    EXPECT_EQ(ModGFX::GammaSupported, -1) << "keeps its previous value";

    // Without a driver object (the display set-up failed) it reports, never crashes.
    ForgetLog();
    GameState::DDraw.reset();
    ModGFX::GetDisplayCaps();
    EXPECT_EQ(LogLines().size(), 3u);
    EXPECT_EQ(LogLines().at(1), "    Error: Getting Hardware Information");
}

TEST_F(SurfacesTest, ShutDownReleasesFourSurfacesAndGivesTheDisplayBack) {
    StartDisplay();
    // Chosen for the number format: 61.256 is rounded to 61.26, and 0.5 is written as .50, without
    // a leading zero.
    GameState::FpsHigh = 61.256f;
    GameState::FpsAverage = 0.5f;
    ModGFX::ShutDownDisplay();
    EXPECT_THAT(
        FoldShortReports(LogLines()),
        ElementsAre("DirectDraw Shutdown", "    Info: Frame Rate High was 61.26",
                    "    Info: Frame Rate Average was .50", "    Process: Clearing Surfaces",
                    "<memory>", "<memory>", "    Result: Surface CleanUp was successful ",
                    "    Process: Restoring Display Mode", "    Result: Display Mode restored",
                    "    Process: Destroying DirectDraw",
                    "    Result: DirectDraw Successfully Destroyed"));
    // Shut-down empties these four handles; the three checked in the next line stay filled.
    EXPECT_FALSE(ModGFX::MainSurf || ModGFX::LevelSurf || ModGFX::BlockSurf || ModGFX::SpriteSurf);
    EXPECT_TRUE(ModGFX::InfoSurf && ModGFX::CreditSurf && ModGFX::BackBuffer);
    EXPECT_EQ(display_->restoredModes, 1);
    // Looks at the last level set, since the list also holds the one from the display set-up.
    EXPECT_EQ(display_->coopFlags.back(), dx7::DDSCL_NORMAL);
    EXPECT_FALSE(GameState::DDraw);

    // A second game run makes everything again; the first release of the four is harmless.
    StartDisplay();
    // One surface of each sort: MainSurf was released by the shut-down, while PresentsSurf is not
    // among the four.
    EXPECT_TRUE(ModGFX::MainSurf && ModGFX::PresentsSurf);
}

}  // namespace
}  // namespace gfxtest
