#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "levelfile/level.h"
#include "runtime/textfile.h"

namespace {

using levelfile::CellIndex;
using levelfile::Level;
using levelfile::LevelError;

// Without ZV_SOURCE_DIR the path is relative to the current directory, so the tests must then be
// started from the top of the source tree.
std::filesystem::path Fixture(const char* name) {
    const char* source = std::getenv("ZV_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "levelfile/tests/fixtures" / name;
}

std::string FixtureBytes(const char* name) {
    return rt::ReadWholeFile(Fixture(name));
}

// The 2416 lines of the all-zero level; tests change single lines of it.
std::vector<std::string> ZeroLines() {
    std::vector<std::string> lines{std::string(levelfile::kMarker),
                                   "",
                                   "",
                                   "",
                                   "",
                                   "",
                                   "0",
                                   "0",
                                   "False",
                                   "False",
                                   "False",
                                   "False",
                                   "0",
                                   "0",
                                   "0",
                                   "0"};
    // Adds 2400 lines of "0" after the 16 fields: a floor and a value for each of the 1200 cells.
    lines.resize(levelfile::kLineCount, "0");
    return lines;
}

// The line end follows the last line as well, so the writer's output equals the joined lines plus
// one more CR LF.
std::string Join(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const std::string& l : lines)
        text += l + end;
    return text;
}

// Reads into `level` and returns the failure, or nullopt when the read succeeded.
std::optional<LevelError> Read(std::string_view text, Level& level) {
    // The sink writes straight into the caller's level, which lets a test look at what was stored
    // before a failure.
    levelfile::LevelModelSink sink(level);
    try {
        levelfile::ReadLevel(text, sink);
    } catch (const LevelError& e) {
        return e;
    }
    return std::nullopt;
}

Level ReadOk(std::string_view text) {
    Level level;
    const auto error = Read(text, level);
    // The message is built only when the expectation fails, that is, when there is an error to
    // dereference. An ASSERT would not compile here, since it returns without a value.
    EXPECT_FALSE(error) << "line " << error->Line() << ": " << error->Reason();
    return level;
}

// A level with every field and cell distinct from the defaults.
Level BusyLevel() {
    Level level;
    level.header = std::string(levelfile::kMarker);
    level.levelName = "Caves";
    level.levelCreator = "Ann";
    level.graphicsSet = "Dirt.Bmp";
    level.soundSet = "Dirt";
    level.musicFile = "Dirt.Mid";
    level.timeLimitSeconds = 59;
    level.timeLimitMinutes = 10;
    // The spot lighting and decrease flags stay 0, so the written file contains both True and
    // False.
    level.useLighting = -1;
    level.useAmbientLighting = -1;
    level.ambientDecayMs = 250;
    level.ambientRed = -45;
    level.ambientGreen = 90;
    level.ambientBlue = -90;
    for (int i = 0; i < levelfile::kCells; ++i) {
        // Neither 66 nor 256 is a multiple of the width 40, so mixing up x and y shows: cell (1,0)
        // has floor 1 and cell (0,1) has floor 40. The values run down from 255 to 0 and start
        // again, covering the whole byte range.
        level.floor[i] = static_cast<uint8_t>(i % 66);
        level.value[i] = static_cast<uint8_t>(255 - i % 256);
    }
    return level;
}

TEST(LevelWriter, WritesTheAllZeroLevelByteForByte) {
    const std::string bytes = levelfile::WriteLevel(Level{});
    EXPECT_EQ(bytes, FixtureBytes("all_zero.zvl"));
    EXPECT_EQ(bytes, Join(ZeroLines(), "\r") + "\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\r\r\n");
    // The first LF is also the last byte, so no line inside the file ends in CR LF.
    EXPECT_EQ(bytes.find('\n'), bytes.size() - 1);
}

TEST(LevelWriter, WritesCellsColumnByColumnAndNumbersPlainly) {
    const Level level = BusyLevel();
    std::vector<std::string> lines;
    const std::string bytes = levelfile::WriteLevel(level);
    rt::LineScanner scanner(bytes);
    for (std::string_view l; scanner.Next(l);)
        lines.emplace_back(l);
    ASSERT_EQ(lines.size(), levelfile::kLineCount + 1u);  // and the empty line at the end
    EXPECT_EQ(lines[6], "59");
    EXPECT_EQ(lines[7], "10");
    EXPECT_EQ(lines[8], "True");
    EXPECT_EQ(lines[9], "False");
    EXPECT_EQ(lines[13], "-45");
    // The first and last columns and rows plus one column in between. For (39,29) FloorLine gives
    // 17 + 2 * (30 * 39 + 29) = 2415, so lines[2414] is the floor and lines[2415] the value.
    for (int x : {0, 1, 17, 39}) {
        for (int y : {0, 1, 29}) {
            const int line = levelfile::FloorLine(x, y);
            EXPECT_EQ(lines[line - 1], std::to_string(level.floor[CellIndex(x, y)]));
            EXPECT_EQ(lines[line], std::to_string(level.value[CellIndex(x, y)]));
        }
    }
    EXPECT_EQ(levelfile::FloorLine(1, 0), 77);
    EXPECT_EQ(levelfile::FloorLine(39, 29) + 1, 2416);
}

TEST(LevelReader, ReadsBackWhatTheWriterWrote) {
    const Level level = BusyLevel();
    EXPECT_EQ(ReadOk(levelfile::WriteLevel(level)), level);
    Level zero;
    // The file's marker is read into the header, which a default Level leaves empty.
    zero.header = std::string(levelfile::kMarker);
    EXPECT_EQ(ReadOk(FixtureBytes("all_zero.zvl")), zero);
}

TEST(LevelReader, CrLfAndLfFilesReadAsCrFiles) {
    const Level level = BusyLevel();
    std::string cr = levelfile::WriteLevel(level);
    std::string crlf, lf;
    for (char c : cr) {
        crlf += c;
        if (c == '\r') crlf += '\n';
        lf += c == '\r' ? '\n' : c;
    }
    EXPECT_EQ(ReadOk(crlf), level);
    EXPECT_EQ(ReadOk(lf), level);
}

TEST(LevelReader, AnOldLevelReadsByTheSameLayout) {
    const Level level = ReadOk(FixtureBytes("old_level_crlf.zvl"));
    // The header is kept as it was read, first character and letter case included; the reader does
    // not act on it.
    EXPECT_EQ(level.header, "#zephyrvale 1 Level File");
    EXPECT_TRUE(levelfile::IsOldLevelHeader(level.header));
    EXPECT_EQ(level.levelName, "Old Times");
    EXPECT_EQ(level.timeLimitSeconds, 30);
    EXPECT_EQ(level.useLighting, -1);
    EXPECT_EQ(level.useSpotLighting, -1);
    EXPECT_EQ(level.useAmbientLighting, 0);
    EXPECT_EQ(level.ambientBlue, 90);
    EXPECT_EQ(level.floor[CellIndex(39, 29)], 68);
    EXPECT_EQ(level.value[CellIndex(39, 29)], 39);
    // An inner cell whose x and y differ, so exchanged coordinates would be noticed.
    EXPECT_EQ(level.floor[CellIndex(3, 20)], 23);
}

// The old header has 23 characters. Without a character in front, dropping the first one leaves
// 22; with two in front, or a blank behind, 24 are left. All of these fail on length alone.
TEST(OldLevelHeader, IsTheHeaderTextAfterAnyOneCharacterInAnyCase) {
    const struct {
        const char* line1;
        bool old;
    } cases[] = {
        {"*ZEPHYRVALE 1 LEVEL FILE", true},
        {"xzephyrvale 1 level file", true},
        {"1Zephyrvale 1 Level File", true},
        {" ZePhYrVaLe 1 lEvEl FiLe", true},
        {"ZEPHYRVALE 1 LEVEL FILE", false},
        {"**ZEPHYRVALE 1 LEVEL FILE", false},
        {"xZEPHYRVALE 1 LEVEL FILE ", false},
        {"Post Development 2nd Gen File", false},
        {"", false},
        {"x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(levelfile::IsOldLevelHeader(c.line1), c.old) << c.line1;
}

// An empty first line still counts as a line, so the fields after it keep their places.
TEST(LevelReader, LineOneIsNeverAReasonToFail) {
    for (const char* line1 : {"", "ZEPHYRVALE 1 LEVEL FILE", "anything at all"}) {
        auto lines = ZeroLines();
        lines[0] = line1;
        EXPECT_EQ(ReadOk(Join(lines, "\r")).header, line1);
    }
}

TEST(LevelReader, TheTimeLimitIsStoredSecondsFirst) {
    auto lines = ZeroLines();
    lines[6] = "59";
    lines[7] = "10";
    const Level level = ReadOk(Join(lines, "\r"));
    EXPECT_EQ(level.timeLimitSeconds, 59);
    EXPECT_EQ(level.timeLimitMinutes, 10);
}

TEST(LevelReader, TextFieldsTakeTheWholeLineUntrimmed) {
    auto lines = ZeroLines();
    lines[1] = "  My Level \t";
    // The length is given because a string built from the bare literal would stop at the NUL.
    lines[2] = std::string("a\0b", 3);
    lines[3] = "..\\..\\etc";  // only a name here; where it may lead is the caller's check
    const Level level = ReadOk(Join(lines, "\r"));
    EXPECT_EQ(level.levelName, "  My Level \t");
    EXPECT_EQ(level.levelCreator, std::string("a\0b", 3));
    EXPECT_EQ(level.graphicsSet, "..\\..\\etc");
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The whole line has to be a number
// here, so "12abc" and an empty line fail, though a cell line accepts both.
TEST(LevelReader, NumberFieldsRoundAndFailOnNonNumbersAndRange) {
    const struct {
        const char* text;
        int16_t value;
    } good[] = {{" 500 ", 500}, {"2.5", 2}, {"3.5", 4}, {"-32768", -32768}, {"32767", 32767}};
    for (const auto& c : good) {
        auto lines = ZeroLines();
        lines[12] = c.text;
        EXPECT_EQ(ReadOk(Join(lines, "\r")).ambientDecayMs, c.value) << c.text;
    }
    for (const char* bad : {"", "abc", "12abc", "32768", "-32769", "1e10"}) {
        auto lines = ZeroLines();
        lines[12] = bad;
        Level level;
        const auto error = Read(Join(lines, "\r"), level);
        // Stops the test here if the read succeeded, since the lines below dereference the
        // optional.
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->Line(), 13) << bad;
        EXPECT_NE(error->Reason().find("AmbientDecayMs"), std::string::npos) << error->Reason();
    }
}

// Any number other than zero counts as true and is stored as -1, so "7" does not stay 7. The words
// must match in full: "Truee" fails.
TEST(LevelReader, FlagsAreTrueFalseInAnyCaseOrANumber) {
    const struct {
        const char* text;
        int16_t value;
    } good[] = {{"True", -1}, {"true", -1}, {"TRUE", -1}, {"-1", -1},
                {"7", -1},    {"False", 0}, {"false", 0}, {"0", 0}};
    for (const auto& c : good) {
        auto lines = ZeroLines();
        lines[9] = c.text;
        EXPECT_EQ(ReadOk(Join(lines, "\r")).useSpotLighting, c.value) << c.text;
    }
    for (const char* bad : {"yes", "", "Truee", "on"}) {
        auto lines = ZeroLines();
        lines[9] = bad;
        Level level;
        const auto error = Read(Join(lines, "\r"), level);
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->Line(), 10) << bad;
        EXPECT_EQ(error->Number(), rt::kTypeMismatch);
        EXPECT_NE(error->Reason().find("UseSpotLighting"), std::string::npos) << error->Reason();
    }
}

// Text with no number at its start counts as 0, and reading stops at the first character that does
// not belong: "9 9" gives 9.
TEST(LevelReader, CellLinesReadTheNumberAtTheirStart) {
    const struct {
        const char* text;
        uint8_t value;
    } good[] = {{"12abc", 12}, {"abc", 0},   {"", 0},    {"2.5", 2},  {"3.5", 4},
                {"  7", 7},    {"255", 255}, {"0.4", 0}, {"-0.4", 0}, {"9 9", 9}};
    for (const auto& c : good) {
        auto lines = ZeroLines();
        lines[76] = c.text;  // Floor(1, 0)
        EXPECT_EQ(ReadOk(Join(lines, "\r")).floor[CellIndex(1, 0)], c.value) << c.text;
    }
}

TEST(LevelReader, CellsOutsideZeroTo255FailAtTheirLine) {
    // Far more digits than a double can represent; the outcome must still be an overflow at that
    // line, not some wrapped cell value.
    const std::string thousandDigits(1000, '9');
    for (const std::string& bad : {std::string("256"), std::string("-1"), std::string("255.5"),
                                   std::string("1e3"), thousandDigits}) {
        // The first floor, the value of cell (1,0) and the very last value of the file.
        for (int line : {17, 78, 2416}) {
            auto lines = ZeroLines();
            lines[line - 1] = bad;
            Level level;
            const auto error = Read(Join(lines, "\r"), level);
            ASSERT_TRUE(error) << bad;
            EXPECT_EQ(error->Line(), line) << bad;
            EXPECT_EQ(error->Number(), rt::kOverflow);
        }
    }
    auto lines = ZeroLines();
    lines[77] = "256";
    Level level;
    EXPECT_EQ(Read(Join(lines, "\r"), level)->Reason(),
              "Value(1,0): expected a number from 0 to 255, found \"256\"");
}

TEST(LevelReader, AFailureKeepsEveryEarlierFieldAndNothingLater) {
    Level level;
    level.ambientRed = 77;  // after the fault: must stay as it was
    level.floor[0] = 5;
    auto lines = ZeroLines();
    lines[1] = "Kept";
    lines[6] = "59";
    lines[8] = "True";
    lines[12] = "oops";
    const auto error = Read(Join(lines, "\r"), level);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Line(), 13);
    EXPECT_EQ(level.levelName, "Kept");
    EXPECT_EQ(level.timeLimitSeconds, 59);
    EXPECT_EQ(level.useLighting, -1);
    EXPECT_EQ(level.ambientRed, 77);
    EXPECT_EQ(level.floor[0], 5);
}

TEST(LevelReader, A2415LineFileFailsAtTheLastValueWithAllElseTaken) {
    Level level;
    const auto error = Read(FixtureBytes("ends_at_line_2415.zvl"), level);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Line(), 2416);
    EXPECT_EQ(error->Number(), rt::kInputPastEnd);
    EXPECT_EQ(error->Reason(), "missing: the file ends after line 2415");
    EXPECT_EQ(level.levelName, "Old Times");
    EXPECT_EQ(level.ambientBlue, 90);
    EXPECT_EQ(level.floor[CellIndex(39, 29)], 68);
    EXPECT_EQ(level.value[CellIndex(39, 28)], 39);
    EXPECT_EQ(level.value[CellIndex(39, 29)], 0);
}

TEST(LevelReader, ShortFilesFailAtTheirFirstMissingLine) {
    Level level;
    EXPECT_EQ(Read("", level)->Reason(), "the file is empty");
    EXPECT_EQ(Read("", level)->Line(), 1);
    EXPECT_EQ(Read("only line one\r", level)->Line(), 2);
    EXPECT_EQ(Read(std::string(1000, '\0'), level)->Line(), 2);  // one line of NUL bytes
    auto lines = ZeroLines();
    // All 16 fields are present, so the first line missing is that of the first cell.
    lines.resize(16);
    EXPECT_EQ(Read(Join(lines, "\r\n"), level)->Line(), 17);
}

TEST(LevelReader, LinesAfterLine2416ChangeNothing) {
    Level old = ReadOk(FixtureBytes("old_level_crlf.zvl"));
    // The two fixtures are expected to differ in the header alone, so it is set to the marker
    // before comparing.
    old.header = std::string(levelfile::kMarker);
    EXPECT_EQ(ReadOk(FixtureBytes("junk_after_line_2416.zvl")), old);
}

TEST(LevelReader, AHugeLineFailsAtItsLineWithoutReadingItAll) {
    auto lines = ZeroLines();
    // One character over the scanner's limit. The scanner raises the error and Lines adds the line
    // number 2.
    lines[1] = std::string(rt::LineScanner::kMaxLineLength + 1, 'x');
    Level level;
    const auto error = Read(Join(lines, "\r"), level);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Line(), 2);
    EXPECT_NE(error->Reason().find("Line too long"), std::string::npos);
}

TEST(LevelFile, WritesAndReadsFilesOnDisk) {
    // The process id keeps test runs going on at the same time from using one another's file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("zv-level-test-" + std::to_string(::getpid()) + ".zvl");
    const Level level = BusyLevel();
    levelfile::WriteLevelFile(path, level);
    Level back;
    levelfile::LevelModelSink sink(back);
    levelfile::ReadLevelFile(path, sink);
    EXPECT_EQ(back, level);
    std::filesystem::remove(path);
    try {
        levelfile::ReadLevelFile(path, sink);
        FAIL();
    } catch (const LevelError& e) {
        EXPECT_EQ(e.Line(), 0);
        EXPECT_EQ(e.Number(), rt::kFileNotFound);
    }
}

// Only the start of a huge file is read: a file whose 2416 lines do not fit in 64 MB fails
// where reading stopped, and a level followed by megabytes of anything is still a level.
TEST(LevelFile, AHugeFileCostsBoundedMemory) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zv-level-huge-" + std::to_string(::getpid()) + ".zvl");
    {
        // The block closes the stream, so everything is on disk before the read. 70 lines of
        // 1,000,001 bytes make 70,000,070, more than the cap of 67,108,864.
        std::ofstream out(path, std::ios::binary);
        const std::string line(1'000'000, 'x');
        for (int i = 0; i < 70; ++i)
            out << line << '\r';
    }
    Level level;
    levelfile::LevelModelSink sink(level);
    try {
        levelfile::ReadLevelFile(path, sink);
        FAIL();
    } catch (const LevelError& e) {
        // The first six lines are text fields and accept a million characters each.
        EXPECT_EQ(e.Line(), 7);  // line 7 is the first number: "xxx..." is no number
    }
    {
        // Opening for output empties the file, so the level starts at its first byte. The file is
        // over the cap again, but its 2416 lines lie near the start and the reader never asks for
        // a line past the cut.
        std::ofstream out(path, std::ios::binary);
        out << levelfile::WriteLevel(BusyLevel());
        const std::string junk(1'000'000, 'j');
        for (int i = 0; i < 70; ++i)
            out << junk << '\r';
    }
    Level big;
    levelfile::LevelModelSink bigSink(big);
    levelfile::ReadLevelFile(path, bigSink);
    EXPECT_EQ(big, BusyLevel());
    std::filesystem::remove(path);
}

}  // namespace

namespace {

// Puts the whole C library under a locale for one test, as Qt's application object does
// with the user's locale in both programs.
class ScopedLocale {
  public:
    // Passing nullptr only asks for the current locale. The name is copied into a string because
    // the next setlocale call may overwrite the returned buffer.
    explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        // A locale that is not installed gives null and leaves the current one in force; the test
        // has to check ok().
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool ok() const { return ok_; }

  private:
    std::string previous_;
    bool ok_ = false;
};

}  // namespace

TEST(LevelFile, ReadsAndWritesTheSameInADecimalCommaLocale) {
    auto lines = ZeroLines();
    // A conversion that took the comma for the decimal sign and stopped at the dot would turn
    // "3.5" into 3 and "7.6" into 7, where 4 and 8 are expected.
    lines[6] = "12.5";  // seconds: rounds to even
    lines[12] = "3.5";
    lines[16] = "7.6";  // the first cell
    const std::string text = Join(lines, "\r");
    // Read and written before the locale changes, to serve as the reference.
    const Level inC = ReadOk(text);
    const std::string writtenInC = levelfile::WriteLevel(inC);

    // The destructor puts the former locale back even when an ASSERT below leaves the test early.
    const ScopedLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.ok()) << "de_DE.UTF-8 is not generated: run ./run deps";
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    const Level inGerman = ReadOk(text);
    EXPECT_EQ(inGerman, inC);
    EXPECT_EQ(inGerman.timeLimitSeconds, 12);
    EXPECT_EQ(inGerman.ambientDecayMs, 4);
    EXPECT_EQ(inGerman.floor[0], 8);
    EXPECT_EQ(levelfile::WriteLevel(inGerman), writtenInC);
}
