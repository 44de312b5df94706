// The content laid out in bin/: what the game and the editor rely on, file by file, and a
// campaign that the solver proves can be played from level 1 to the completed screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "file_formats.h"
#include "game/platform/audio_device.h"
#include "game/platform/fluid_synthesiser.h"
#include "game/platform/music_recording.h"
#include "rules/tiles.h"
#include "levelfile/graphics_set.h"
#include "levelfile/level.h"
#include "shipped.h"

namespace {
namespace fs = std::filesystem;

using shipped::Bin;
using shipped::Levels;

// Splits at CR LF pairs only. "2\r\nAB\r\nCD\r\n" gives {"2", "AB", "CD"}: a closing line end adds
// no empty line, and a last line without one is kept. A lone LF stays inside its line, so a file
// written with bare LF comes back as a single line and fails the line counts of the tests that use
// this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The cast to unsigned char matters: toupper is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Brightness of a 0xRRGGBB colour. The weights add up to 1, so black gives 0 and white 255.
double Luma(uint32_t rgb) {
    return 0.3 * ((rgb >> 16) & 0xff) + 0.59 * ((rgb >> 8) & 0xff) + 0.11 * (rgb & 0xff);
}

// The black that the sprite's colour key removes: black once the picture is 16-bit RGB565.
bool KeyedOut(uint32_t rgb) {
    // RGB565 keeps the top 5, 6 and 5 bits, so red and blue below 8 and green below 4 become 0.
    // 0x070307 turns black, while 0x000400 keeps one step of green.
    return ((rgb >> 16) & 0xff) < 8 && ((rgb >> 8) & 0xff) < 4 && (rgb & 0xff) < 8;
}

// ---- pictures ---------------------------------------------------------------------------

TEST(ContentPictures, JpegsHaveTheSizesTheGameShowsThemAt) {
    const std::map<std::string, std::pair<int, int>> expected = {
        {"title.Jpg", {640, 300}},
        {"InfoWindow.Jpg", {200, 66}},
        {"Tarnwick_Software.Jpg", {185, 150}},
        {"Presents.Jpg", {640, 120}},
        {"options.jpg", {244, 244}},
    };
    for (const auto& [name, size] : expected) {
        const auto jpeg = formats::ReadJpegSize(formats::ReadBytes(Bin() / "graphics" / name));
        // Stops the test here, because the size is read through the result on the next lines.
        ASSERT_TRUE(jpeg) << name << " is not a JPEG";
        EXPECT_EQ(jpeg->width, size.first) << name;
        EXPECT_EQ(jpeg->height, size.second) << name;
    }
}

TEST(ContentPictures, SpriteSheetHoldsThePlayerTopLeftOnBlack) {
    const auto sheet = formats::ReadBitmap(formats::ReadBytes(Bin() / "graphics" / "Sprites.bmp"));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->width, 256);
    ASSERT_EQ(sheet->height, 64);
    ASSERT_EQ(sheet->bitsPerPixel, 24);
    int shown = 0, keyedButNotBlack = 0, outside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint32_t p = sheet->At(x, y);
            const bool inPlayer = x < 16 && y < 16;
            // Exact black is background and is not counted. Other pixels of the player's cell fall
            // into two groups: those the 16-bit conversion would turn black, of which there may be
            // none, and those that stay visible.
            if (inPlayer && p != 0) (KeyedOut(p) ? keyedButNotBlack : shown)++;
            if (!inPlayer && p != 0) ++outside;
        }
    // The cell has 16 x 16 = 256 pixels, so this asks for roughly a quarter of them.
    EXPECT_GT(shown, 60) << "the player fills a good part of its cell";
    EXPECT_EQ(keyedButNotBlack, 0) << "near-black pixels would vanish under the colour key";
    EXPECT_EQ(outside, 0) << "only the top-left cell is ever drawn";
    EXPECT_EQ(sheet->At(0, 0), 0u) << "the corner is background, so the player has a shape";
}

TEST(ContentPictures, TileSetsHaveSixDarkeningColumnsAndTheirOwnLook) {
    std::vector<std::string> sets;
    std::vector<uint32_t> floors;
    for (const auto& e : fs::directory_iterator(Bin() / "graphics")) {
        const std::string name = e.path().filename().string();
        // The sprite sheet lies in the same folder but has another layout, so it is left out of
        // the tile checks.
        if (e.path().extension() != ".bmp" || name == "Sprites.bmp") continue;
        sets.push_back(name);
        const auto set = formats::ReadBitmap(formats::ReadBytes(e.path()));
        ASSERT_TRUE(set) << name;
        ASSERT_EQ(set->width, levelfile::kSetWidth) << name;
        ASSERT_EQ(set->height, levelfile::kSetHeight) << name;
        ASSERT_EQ(set->bitsPerPixel, 24) << name;
        // Copies a tile's pixels row by row, with right and bottom exclusive, so two tiles can be
        // compared as plain vectors.
        auto tile = [&](int code, int light) {
            std::vector<uint32_t> px;
            const auto r = levelfile::TileSource(code, light);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    px.push_back(set->At(x, y));
            return px;
        };
        // Average brightness of a tile; the divisor is the pixel count of a 16 by 16 tile.
        auto mean = [&](int code, int light) {
            double sum = 0;
            for (uint32_t p : tile(code, light))
                sum += Luma(p);
            return sum / 256.0;
        };
        // Column 0 is the brightest and each later column must be strictly darker. A tile that is
        // wholly black in column 0 therefore fails, as nothing can be darker.
        for (int code = 0; code < levelfile::kTileRows; ++code) {
            for (int light = 1; light < levelfile::kLightLevels; ++light)
                EXPECT_LT(mean(code, light), mean(code, light - 1))
                    << name << " code " << code << " light " << light;
            // The extra 1 gives dark tiles some room: a mean of 100 in column 0 allows less than
            // 13 here, a mean of 10 less than 2.2.
            EXPECT_LT(mean(code, 5), 0.12 * mean(code, 0) + 1) << name << " code " << code;
        }
        // Animation frames move: each frame differs from the one before.
        for (auto [first, last] :
             {std::pair{18, 21}, {38, 40}, {41, 43}, {44, 47}, {48, 51}, {52, 55}, {56, 59}})
            for (int code = first; code <= last; ++code) {
                // The last frame is followed by the first, so the wrap is checked too: 18/19,
                // 19/20, 20/21 and then 21/18.
                const int next = code == last ? first : code + 1;
                EXPECT_NE(tile(code, 0), tile(next, 0))
                    << name << " frames " << code << "/" << next;
            }
        // Each kind looks like itself: fruits, teleporters, conveyor directions all differ.
        const int distinct[] = {0,  1,  14, 15, 16, 17, 35, 38, 41, 44,
                                48, 52, 56, 60, 61, 62, 63, 64, 65, 66};
        // The a < b test takes each pair once and skips a tile against itself: 20 codes make 190
        // pairs.
        for (int a : distinct)
            for (int b : distinct) {
                if (a < b) {
                    EXPECT_NE(tile(a, 0), tile(b, 0)) << name << " " << a << " vs " << b;
                }
            }
        // Codes 67 and 68 must look exactly like 66, which stands for them in the list above.
        EXPECT_EQ(tile(66, 0), tile(67, 0)) << name;
        EXPECT_EQ(tile(66, 0), tile(68, 0)) << name;
        // Keeps three decimals of the floor's mean brightness as an integer, so 83.4217 becomes
        // 83421 and sets can be compared without floating-point equality.
        floors.push_back(static_cast<uint32_t>(mean(0, 0) * 1000));
    }
    EXPECT_TRUE(std::find(sets.begin(), sets.end(), "Dirt.bmp") != sets.end());
    EXPECT_GE(sets.size(), 3u);
    std::set<uint32_t> looks(floors.begin(), floors.end());
    // The set drops repeats, so equal sizes mean no two tile sets share a floor brightness. Two
    // floors with different patterns but the same mean would still clash.
    EXPECT_EQ(looks.size(), floors.size()) << "each set has floors of its own";
}

// ---- sounds -----------------------------------------------------------------------------

TEST(ContentSounds, SoundDatNamesAFileInEverySetFolder) {
    const auto lines = Lines(formats::ReadBytes(Bin() / "Sound.dat"));
    ASSERT_FALSE(lines.empty());
    // The first line holds the number of names and the names follow, so lines[1] to lines[count]
    // are file names. stoi throws if that line does not start with a number.
    const int count = std::stoi(lines[0]);
    ASSERT_GE(count, 4) << "tick, exit, fruit and level start";
    // Catches a count that no longer matches the list after a name is added or removed.
    ASSERT_EQ(lines.size(), static_cast<size_t>(count) + 1);
    int sets = 0;
    bool dirt = false;
    for (const auto& e : fs::directory_iterator(Bin() / "sound")) {
        // Files directly in sound/ belong to no set, such as gamestart.wav, which is checked on
        // its own below.
        if (!e.is_directory()) continue;
        ++sets;
        // Accumulates over the loop because directory iteration has no fixed order.
        dirt |= e.path().filename() == "Dirt";
        for (int i = 1; i <= count; ++i)
            EXPECT_TRUE(fs::is_regular_file(e.path() / lines[static_cast<size_t>(i)]))
                << e.path() << " lacks " << lines[static_cast<size_t>(i)];
    }
    EXPECT_TRUE(dirt) << "the set used before any level is loaded";
    EXPECT_GE(sets, 2);
    EXPECT_TRUE(fs::is_regular_file(Bin() / "sound" / "gamestart.wav"));
}

TEST(ContentSounds, EveryWaveIs8BitMono22050AndStartsAndEndsInSilence) {
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(Bin() / "sound")) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().string();
        ASSERT_EQ(e.path().extension(), ".wav") << name;
        const auto w = formats::ReadWave(formats::ReadBytes(e.path()));
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->format, 1) << name;
        EXPECT_EQ(w->channels, 1) << name;
        EXPECT_EQ(w->sampleRate, 22050) << name;
        EXPECT_EQ(w->bitsPerSample, 8) << name;
        // One channel of 8 bits makes one byte per sample, so the block is 1 byte and the byte
        // rate equals the sample rate.
        EXPECT_EQ(w->blockAlign, 1) << name;
        EXPECT_EQ(w->byteRate, 22050) << name;
        // At 22050 samples a second, 500 samples last about 23 ms, and the upper limit of 44100 is
        // two seconds.
        ASSERT_GT(w->samples.size(), 500u) << name;
        EXPECT_LT(w->samples.size(), 22050u * 2) << name << " is a short effect";
        // No click: the first and last samples sit at the silent midpoint, and no step
        // between neighbours jumps.
        EXPECT_NEAR(w->samples.front(), 128, 1) << name;
        EXPECT_NEAR(w->samples.back(), 128, 1) << name;
        int peak = 0;
        // 8-bit wave samples are unsigned with silence at 128, so loudness is the distance from
        // 128: a sample of 60 counts as 68, and so does one of 196.
        for (uint8_t s : w->samples)
            peak = std::max(peak, std::abs(s - 128));
        EXPECT_GT(peak, 60) << name << " is audible";
        ++checked;
    }
    // Without this, an empty folder would pass, since the loop would have checked nothing.
    EXPECT_GE(checked, 9);
}

// ---- music ------------------------------------------------------------------------------

TEST(ContentMusic, PiecesAreStandardMidiOfFortyToOneHundredTwentySeconds) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(Bin() / "music")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".wav") continue;  // a recording, below
        names.insert(name);
        const auto m = formats::ReadMidi(formats::ReadBytes(e.path()));
        ASSERT_TRUE(m) << name << " is not a standard MIDI file";
        EXPECT_EQ(m->format, 1) << name;
        // Compares the tracks read with the number the header declares, so a file that is cut
        // short or miscounted fails.
        EXPECT_EQ(m->tracksFound, m->trackCount) << name;
        EXPECT_GE(m->seconds, 40) << name;
        EXPECT_LE(m->seconds, 120) << name;
        EXPECT_GE(m->programs.size(), 3u) << name << " chooses its General MIDI instruments";
        EXPECT_GT(m->noteOns, 100) << name;
        EXPECT_EQ(m->unmatchedNoteOns, 0) << name << " leaves notes hanging into the loop";
        // The game restarts a piece when it ends: it should start at once and end as its
        // last notes end, so the join does not stumble.
        EXPECT_EQ(m->firstNoteTick, 0u) << name;
        // The division is the number of ticks in a quarter note, so a quarter of it is a
        // sixteenth. At 480 ticks the piece may run at most 120 past its last note.
        EXPECT_LE(m->endTick - m->lastNoteOffTick, static_cast<uint32_t>(m->division) / 4)
            << name << " ends with silence";
        // Assumes bars of four quarter notes: at a division of 480 the end must fall on a multiple
        // of 1920.
        EXPECT_EQ(m->endTick % (4u * static_cast<uint32_t>(m->division)), 0u)
            << name << " ends on a bar line";
    }
    EXPECT_TRUE(names.count("title.mid"));
    EXPECT_TRUE(names.count("Dirt.Mid"));
    EXPECT_GE(names.size(), 4u);
}

// Every piece has beside it a recording the game plays instead of synthesising it: made of
// its present bytes by the synthesiser installed here, lasting as long as the piece plus its
// release, and nothing else lies in the folder.
TEST(ContentMusic, EveryPieceHasARecordingTheGameWillPlay) {
    using namespace dx7::detail;
    constexpr int kRate = AudioDevice::kRate;
    // Hashing the synthesiser's identity together with the rate ties recordings to this setup.
    // After a change of either, recordings made before no longer match and have to be made again.
    const uint64_t synth = Fnv1a64(FluidSynthesiser::Identity(kRate));
    int pieces = 0, recordings = 0;
    for (const auto& e : fs::directory_iterator(Bin() / "music")) {
        if (e.path().extension() == ".wav") {
            ++recordings;
            continue;
        }
        ++pieces;
        const std::string bytes = formats::ReadBytes(e.path());
        // The piece's own bytes are hashed here, so editing a piece without renewing its recording
        // fails even though the .wav is still there.
        const auto recording =
            MusicRecording::Open(RecordingPathFor(e.path()), Fnv1a64(bytes), synth, kRate);
        ASSERT_TRUE(recording) << e.path().filename() << " has no recording of its own";
        const auto m = formats::ReadMidi(bytes);
        ASSERT_TRUE(m);
        // Length of the piece in whole frames, the fraction cut off. The recorded end may lie up
        // to 2048 frames later but not before it.
        const auto end = static_cast<int64_t>(m->seconds * kRate);
        EXPECT_GE(recording->EndFrame(), end) << e.path().filename();
        EXPECT_LE(recording->EndFrame(), end + 2048) << e.path().filename();
        // Frames beyond the end are the fading notes, limited to ten seconds.
        EXPECT_LE(recording->Frames(), recording->EndFrame() + 10 * kRate) << e.path().filename();
    }
    EXPECT_GE(pieces, 4);
    // By now each piece has opened a recording of its own, so equal counts mean no .wav is left
    // without a piece.
    EXPECT_EQ(recordings, pieces);
}

// ---- passwords and levels ---------------------------------------------------------------

TEST(ContentLevels, DataDatHasOnePasswordPerLevelWithDistinctFirstEightCharacters) {
    const auto lines = Lines(formats::ReadBytes(Bin() / "data.dat"));
    const auto levels = Levels();
    ASSERT_GE(levels.size(), 12u);
    // One line for the count and one for each level.
    ASSERT_EQ(lines.size(), levels.size() + 1);
    EXPECT_EQ(std::stoi(lines[0]), static_cast<int>(levels.size()));
    std::set<std::string> seen;
    for (size_t n = 1; n < lines.size(); ++n) {
        // Together with the size check above, this forces the level files to be numbered 1 to N
        // without a gap, because line n belongs to level n.
        EXPECT_TRUE(levels.count(static_cast<int>(n))) << "line " << n + 1 << " has no level";
        EXPECT_FALSE(lines[n].empty());
        EXPECT_LE(lines[n].size(), 8u) << "a password can be typed in full";
        // insert reports false for a repeat. Upper-casing first makes "Meadow" and "MEADOW" the
        // same password.
        EXPECT_TRUE(seen.insert(Upper(lines[n].substr(0, 8))).second) << lines[n];
    }
}

TEST(ContentLevels, EveryLevelNamesContentThatExistsWithinTheEditorsLimits) {
    for (const auto& [n, lv] : Levels()) {
        SCOPED_TRACE("level " + std::to_string(n));
        // Name lengths are counted in bytes, so a character stored as several bytes uses up more
        // of the limit.
        EXPECT_LE(lv.levelName.size(), 12u);
        EXPECT_FALSE(lv.levelName.empty());
        EXPECT_LE(lv.levelCreator.size(), 16u);
        EXPECT_LE(lv.soundSet.size(), 16u);
        // Names are looked up as spelled in the level, so on a case-sensitive file system a
        // difference in letter case fails.
        EXPECT_TRUE(fs::is_regular_file(Bin() / "graphics" / lv.graphicsSet)) << lv.graphicsSet;
        EXPECT_TRUE(fs::is_directory(Bin() / "sound" / lv.soundSet)) << lv.soundSet;
        EXPECT_TRUE(fs::is_regular_file(Bin() / "music" / lv.musicFile)) << lv.musicFile;
        EXPECT_EQ(lv.header, levelfile::kMarker);
    }
}

TEST(ContentLevels, ExitsChainEveryLevelFromLevelOneToTheCompletedScreen) {
    const auto levels = Levels();
    std::set<int> reached = {1};
    std::vector<int> todo = {1};
    bool completes = false;
    bool outOfOrder = false;
    while (!todo.empty()) {
        const int n = todo.back();
        todo.pop_back();
        const auto& lv = levels.at(n);
        for (int i = 0; i < levelfile::kCells; ++i) {
            if (!Tiles::IsLevelChange(lv.floor[static_cast<size_t>(i)])) continue;
            // The value stored at an exit's cell is the number of the level it leads to.
            const int next = lv.value[static_cast<size_t>(i)];
            if (!levels.count(next)) {
                completes = true;
                continue;
            }
            // An exit in level 5 with value 6 is in order; one with value 7, or one back to 3,
            // sets the flag.
            outOfOrder |= next != n + 1;
            if (reached.insert(next).second) todo.push_back(next);
        }
    }
    for (const auto& [n, lv] : levels)
        EXPECT_TRUE(reached.count(n)) << "level " << n;
    EXPECT_TRUE(completes) << "some exit names a level without a file";
    EXPECT_TRUE(outOfOrder) << "the campaign does not simply count up";
}

// ---- the builder ------------------------------------------------------------------------

std::map<std::string, std::string> Tree(const fs::path& root) {
    // Keys are paths relative to the root, so trees built in different folders can be compared.
    // Only regular files are listed; an empty folder leaves no trace.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = formats::ReadBytes(e.path());
    return files;
}

// The second build runs in a decimal-comma locale: data files are the same on every machine.
TEST(ContentBuilder, TwoBuildsLayOutTheSameBytesAsTheBuildDidInAnyLocale) {
    const char* source = std::getenv("ZV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path tmp = fs::temp_directory_path() / ("zv-content-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, which would otherwise
    // show up as built files.
    fs::remove_all(tmp);
    std::map<std::string, std::string> builds[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path out = tmp / std::to_string(i);
        // Set in front of the command, the variable affects that one run of the builder and not
        // the test process. LC_ALL overrides the other locale variables.
        const std::string locale = i == 0 ? "LC_ALL=C.UTF-8" : "LC_ALL=de_DE.UTF-8";
        const std::string cmd = locale + " QT_QPA_PLATFORM=offscreen '" + ZV_CONTENTBUILDER +
                                "' '" + (fs::path(source) / "content").string() + "' '" +
                                out.string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        // The files are read into memory, which is why the folder can be removed before the
        // comparison.
        builds[i] = Tree(out);
    }
    fs::remove_all(tmp);
    // Two empty trees would be equal, so the comparison counts only once a real number of files
    // was built.
    ASSERT_GT(builds[0].size(), 30u);
    // Compared inside EXPECT_TRUE so that a failure prints the message rather than the contents of
    // both trees.
    EXPECT_TRUE(builds[0] == builds[1]) << "the builder is not deterministic or follows the locale";
    // And bin/ holds exactly that content.
    for (const auto& [name, bytes] : builds[0])
        EXPECT_TRUE(formats::ReadBytes(Bin() / name) == bytes) << name << " differs in bin/";
}

// A fault put into one source file, and what the builder must say about it.
struct Fault {
    const char* file;     // below content/
    const char* find;     // text replaced ...
    const char* replace;  // ... by this
    const char* message;  // part of the builder's error
};

// googletest finds this by its name and argument type and uses it to describe a parameter. Without
// it a failing case would be shown as raw bytes.
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.file << ": " << f.message;
}

// Carries no state of its own; it exists to give the parameterised test its name and parameter
// type.
class ContentBuilderFaults : public testing::TestWithParam<Fault> {};

// Copies the content, plants one fault in the copy, runs the builder on it and reads its error
// output. The developer's sources are not touched, and the folder is cleared at the start because
// the cases of one process share its name.
TEST_P(ContentBuilderFaults, AreReportedWithTheirFileAndNothingIsBuilt) {
    const Fault& fault = GetParam();
    const char* source = std::getenv("ZV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path tmp =
        fs::temp_directory_path() / ("zv-content-bad-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp / "src");
    fs::copy(fs::path(source) / "content", tmp / "src", fs::copy_options::recursive);
    const fs::path file = tmp / "src" / fault.file;
    std::string text = formats::ReadBytes(file);
    const size_t at = text.find(fault.find);
    // If the content is edited so that the text to replace is gone, the case stops here instead of
    // building sources without a fault. Update the table below along with the content.
    ASSERT_NE(at, std::string::npos) << fault.find;
    text.replace(at, std::string(fault.find).size(), fault.replace);
    {
        // The inner block closes the stream, so the changed file is fully written before the
        // builder reads it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    const std::string cmd = std::string("QT_QPA_PLATFORM=offscreen '") + ZV_CONTENTBUILDER + "' '" +
                            (tmp / "src").string() + "' '" + (tmp / "out").string() + "' 2>'" +
                            (tmp / "err.txt").string() + "'";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    const std::string err = formats::ReadBytes(tmp / "err.txt");
    // The error has to name the file without its folder and with a colon after it, as in "1.txt:".
    EXPECT_NE(err.find(fs::path(fault.file).filename().string() + ":"), std::string::npos) << err;
    EXPECT_NE(err.find(fault.message), std::string::npos) << err;
    // The file is looked for in the fresh output folder, so its presence could only come from this
    // run.
    EXPECT_FALSE(fs::exists(tmp / "out" / "data.dat")) << "a faulty campaign is not laid out";
    fs::remove_all(tmp);
}

// Each case changes one thing so that one rule is broken. The first drops a dot and shortens a row
// by one; the second swaps a dot for Q and keeps the length, so only the legend can object. The
// newline in front ties both to the start of a row. "Meadow Walkabout" has 16 characters against a
// limit of 12, and "0:75" has too many seconds. Shortening the rest from 2 to 1 makes the next bar
// line come too early.
INSTANTIATE_TEST_SUITE_P(
    Sources, ContentBuilderFaults,
    testing::Values(
        Fault{"levels/1.txt", "\n#S.....a", "\n#S....a", "40 characters"},
        Fault{"levels/1.txt", "\n#S.....a", "\n#S....Qa", "'Q' is not in the legend"},
        Fault{"levels/1.txt", "name     Meadow Walk", "name     Meadow Walkabout", "at most 12"},
        Fault{"levels/1.txt", "time     0:40", "time     0:75", "time: 0:00 to 10:59"},
        Fault{"levels/1.txt", "music    Dirt.Mid", "music    Missing.Mid", "no piece Missing.Mid"},
        Fault{"levels/1.txt", "spot     off", "spotlight off", "unknown key \"spotlight\""},
        Fault{"levels/2.txt", "password ORCHARDS", "password MEADOWLY", "repeats another level"},
        Fault{"music/Dirt.Mid.txt", "D5:2 B4:1 D5:1", "D5:2 B4:1 H5:1", "unknown note \"H5\""},
        Fault{"music/Dirt.Mid.txt", "form A B A B", "form A", "40 to 120 seconds"},
        Fault{"music/Dirt.Mid.txt", "G4:6 r:2 |", "G4:6 r:1 |", "bar line in the middle"},
        Fault{"sounds/sets/Ice.txt", "sound fruit.wav", "sound fruity.wav", "no sound fruit.wav"},
        Fault{"sounds/sets/Ice.txt", "tone sine 2093 2093 0 0.06", "tone sine 2093 2093 0 9",
              "a sound is short"},
        Fault{"tilesets/Ice.bmp.txt", "water      #3a8ad0", "water      #3a8azz",
              "expected a colour"}),
    [](const testing::TestParamInfo<Fault>& param) {
        // Test names may hold only letters, digits and underscores and must be unique, which file
        // paths are not; the index gives fault0, fault1 and so on. Inserting a case in the middle
        // renumbers those after it.
        return "fault" + std::to_string(param.index);
    });

}  // namespace
