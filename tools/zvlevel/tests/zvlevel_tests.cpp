// zvlevel as scripts use it: the built program, its output streams and its exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "levelfile/level.h"
#include "runtime/textfile.h"

namespace {

namespace fs = std::filesystem;

fs::path Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? fs::path(v) : fs::path(".");
}
fs::path Fixture(const char* name) {
    return Env("ZV_SOURCE_DIR") / "levelfile/tests/fixtures" / name;
}

struct Result {
    int exit = -1;
    std::string out, err;
};

class Zvlevel : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zvlevel-test-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs zvlevel with the arguments (each quoted) and collects both streams.
    Result Run(const std::vector<std::string>& args) {
        std::string command = "'" + (Env("ZV_BIN_DIR") / "zvlevel").string() + "'";
        for (const std::string& a : args)
            command += " '" + a + "'";
        command += " >'" + (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
        const int status = std::system(command.c_str());
        Result r;
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = rt::ReadWholeFile(dir_ / "out");
        r.err = rt::ReadWholeFile(dir_ / "err");
        return r;
    }
    std::string In(const char* name) { return (dir_ / name).string(); }
    fs::path dir_;
};

// The dump of the old-level fixture, whose cell (x, y) holds floor x + y and value x.
std::string ExpectedOldLevelDump(int cellsRead) {
    std::string out =
        "line1: #zephyrvale 1 Level File\nold: yes\nLevelName: Old Times\nLevelCreator: Ann\n"
        "GraphicsSet: Dirt.Bmp\nSoundSet: Dirt\nMusicFile: Dirt.Mid\nTimeLimitSeconds: 30\n"
        "TimeLimitMinutes: 2\nUseLighting: True\nUseSpotLighting: True\n"
        "UseAmbientLighting: False\nDecreaseAmbient: False\nAmbientDecayMs: 250\n"
        "AmbientRed: -90\nAmbientGreen: 45\nAmbientBlue: 90\n";
    for (int layer = 0; layer < 2; ++layer) {
        out += layer == 0 ? "Floor:\n" : "Value:\n";
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                const int read = 2 * (30 * x + y) + layer < cellsRead;
                out += std::to_string(read ? (layer == 0 ? x + y : x) : 0);
                out += x < 39 ? " " : "\n";
            }
        }
    }
    return out;
}

TEST_F(Zvlevel, DumpPrintsTheLevelAsRead) {
    const Result r = Run({"dump", Fixture("old_level_crlf.zvl")});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, ExpectedOldLevelDump(2400));
    EXPECT_EQ(r.err, "");
}

TEST_F(Zvlevel, DumpOfABrokenFilePrintsWhatWasReadThenTheError) {
    const fs::path file = Fixture("ends_at_line_2415.zvl");
    const Result r = Run({"dump", file});
    EXPECT_EQ(r.exit, 1);
    std::string expected = ExpectedOldLevelDump(2399);
    expected.replace(0, expected.find('\n'), "line1: Post Development 2nd Gen File");
    expected.replace(expected.find("old: yes"), 8, "old: no");
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "zvlevel: " + file.string() +
                         ": line 2416: missing: the file ends after line 2415\n");
}

TEST_F(Zvlevel, DumpOfAFileThatCannotBeOpenedSaysWhy) {
    const Result r = Run({"dump", In("none.zvl")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zvlevel: " + In("none.zvl") + ": File not found\n");
}

TEST_F(Zvlevel, WriteUpgradesAnOldLevelWithTheEditorsWriter) {
    const Result r = Run({"write", Fixture("old_level_crlf.zvl"), In("new.zvl")});
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, "");
    levelfile::Level level;
    levelfile::LevelModelSink sink(level);
    levelfile::ReadLevelFile(Fixture("old_level_crlf.zvl"), sink);
    const std::string written = rt::ReadWholeFile(In("new.zvl"));
    EXPECT_EQ(written, levelfile::WriteLevel(level));
    EXPECT_EQ(written.rfind("Post Development 2nd Gen File\rOld Times\r", 0), 0u);
    EXPECT_EQ(Run({"dump", In("new.zvl")}).out.substr(0, 45),
              "line1: Post Development 2nd Gen File\nold: no\n");
}

TEST_F(Zvlevel, WriteOfABrokenFileWritesNothing) {
    const Result r = Run({"write", Fixture("ends_at_line_2415.zvl"), In("new.zvl")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find(": line 2416: "), std::string::npos);
    EXPECT_FALSE(fs::exists(In("new.zvl")));
    const Result noFolder = Run({"write", Fixture("all_zero.zvl"), In("no/new.zvl")});
    EXPECT_EQ(noFolder.exit, 1);
    EXPECT_EQ(noFolder.err, "zvlevel: " + In("no/new.zvl") + ": Path not found\n");
}

TEST_F(Zvlevel, CheckReportsEachFileAndFailsIfAnyFails) {
    const std::string good = Fixture("all_zero.zvl"), bad = Fixture("ends_at_line_2415.zvl");
    rt::WriteWholeFile(In("flag.zvl"), "x\r\r\r\r\r\r1\r2\ryes\r");
    const Result r = Run({"check", good, bad, In("flag.zvl"), Fixture("old_level_crlf.zvl")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, good + ": ok\n" + Fixture("old_level_crlf.zvl").string() + ": ok\n");
    EXPECT_EQ(r.err,
              "zvlevel: " + bad + ": line 2416: missing: the file ends after line 2415\n" +
                  "zvlevel: " + In("flag.zvl") +
                  ": line 9: UseLighting: expected True, False or a number, found \"yes\"\n");
    EXPECT_EQ(Run({"check", good, good}).exit, 0);
}

// A FIFO or a folder given as a level is refused at once (a FIFO without a writer used to
// block forever), by every command, with exit code 1.
TEST_F(Zvlevel, EveryCommandRefusesWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo(In("fifo.zvl").c_str(), 0644), 0);
    for (const std::string& file : {In("fifo.zvl"), dir_.string()}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{"dump", file},
                                                     {"check", file},
                                                     {"solve", file},
                                                     {"write", file, In("out.zvl")}}) {
            const Result r = Run(args);
            EXPECT_EQ(r.exit, 1) << args[0] << " " << file;
            EXPECT_EQ(r.err, "zvlevel: " + file + ": not a regular file\n") << args[0];
        }
    }
    EXPECT_FALSE(fs::exists(In("out.zvl")));
    EXPECT_EQ(Run({"solve", In("none.zvl")}).exit, 1);
}

// A level whose search would need more than the solver's memory bound (12 key and gate
// pairs) is reported as too large, with exit code 1, instead of taking gigabytes.
TEST_F(Zvlevel, SolveReportsASearchTooLarge) {
    levelfile::Level level;
    level.floor[levelfile::CellIndex(0, 0)] = 38;    // start gate
    level.floor[levelfile::CellIndex(39, 29)] = 41;  // exit
    level.value[levelfile::CellIndex(39, 29)] = 2;
    for (int k = 1; k <= 12; ++k) {
        level.floor[levelfile::CellIndex(k, 5)] = 61;
        level.value[levelfile::CellIndex(k, 5)] = static_cast<uint8_t>(k);
        level.floor[levelfile::CellIndex(k, 7)] = 60;
        level.value[levelfile::CellIndex(k, 7)] = static_cast<uint8_t>(k);
    }
    levelfile::WriteLevelFile(In("keys.zvl"), level);
    const Result r = Run({"solve", In("keys.zvl")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "zvlevel: " + In("keys.zvl") + ": search too large (more than 256 MB)\n");
}

// write replaces only a regular file that may be written; through a link it replaces the
// link's target and keeps the link. Only files and links in the test's own folder are used.
TEST_F(Zvlevel, WriteReplacesOnlyAWritableRegularFile) {
    const std::string good = Fixture("all_zero.zvl");
    ASSERT_EQ(::mkfifo(In("fifo.zvl").c_str(), 0644), 0);
    fs::create_symlink("fifo.zvl", In("to-fifo.zvl"));
    rt::WriteWholeFile(In("ro.zvl"), "kept");
    fs::permissions(In("ro.zvl"), fs::perms(0444));
    const struct {
        const char* name;
        const char* reason;
    } refused[] = {{"fifo.zvl", "not a regular file"},
                   {"to-fifo.zvl", "not a regular file"},
                   {"ro.zvl", "the file is read-only"}};
    for (const auto& c : refused) {
        const Result r = Run({"write", good, In(c.name)});
        EXPECT_EQ(r.exit, 1) << c.name;
        EXPECT_EQ(r.err, "zvlevel: " + In(c.name) + ": " + c.reason + "\n");
    }
    EXPECT_TRUE(fs::is_fifo(In("fifo.zvl")));
    EXPECT_EQ(rt::ReadWholeFile(In("ro.zvl")), "kept");

    fs::create_directory(In("real"));
    rt::WriteWholeFile(In("real/1.zvl"), "old");
    fs::permissions(In("real/1.zvl"), fs::perms(0600));
    fs::create_symlink("real/1.zvl", In("link.zvl"));
    EXPECT_EQ(Run({"write", good, In("link.zvl")}).exit, 0);
    EXPECT_TRUE(fs::is_symlink(In("link.zvl")));
    EXPECT_EQ(rt::ReadWholeFile(In("real/1.zvl")), rt::ReadWholeFile(In("link.zvl")));
    EXPECT_NE(rt::ReadWholeFile(In("real/1.zvl")), "old");
    EXPECT_EQ(fs::status(In("real/1.zvl")).permissions() & fs::perms::all, fs::perms(0600));
}

TEST_F(Zvlevel, WrongUseExitsWith2) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"frobnicate"},
                                                 {"dump"},
                                                 {"dump", "a", "b"},
                                                 {"write", "a"},
                                                 {"check"},
                                                 {"solve", "--all-fruit"},
                                                 {"solve", "--replay", "a.zvl"},
                                                 {"verify", "a.zvl"},
                                                 {"table"},
                                                 {"table", "a", "--onto", "b"}}) {
        const Result r = Run(args);
        EXPECT_EQ(r.exit, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.err.find("usage: zvlevel"), std::string::npos);
    }
}

// A walled level with one row of cells: S start, E exit (to level 2), 1 fruit, . floor, # wall.
levelfile::Level Corridor(const std::string& row, int seconds) {
    levelfile::Level lv;
    lv.levelName = "Corridor";
    lv.floor.fill(1);
    lv.timeLimitSeconds = static_cast<int16_t>(seconds);
    for (size_t x = 0; x < row.size(); ++x) {
        const auto i = static_cast<size_t>(levelfile::CellIndex(static_cast<int>(x) + 1, 1));
        lv.floor[i] = row[x] == 'S'   ? 38
                      : row[x] == 'E' ? 41
                      : row[x] == '1' ? 14
                      : row[x] == '#' ? 1
                                      : 0;
        lv.value[i] = row[x] == 'E' ? 2 : 0;
    }
    return lv;
}

// The all-fruit route follows the shortest route's lines; its exit code says whether it fits.
TEST_F(Zvlevel, SolveAllFruitPrintsTheRouteAndWhetherItFitsTheClock) {
    // Start, exit, then the fruit behind: 1 step to the exit, but 3 steps out and 2 back.
    levelfile::WriteLevelFile(In("fits.zvl"), Corridor("SE.1", 5));
    Result r = Run({"solve", "--all-fruit", In("fits.zvl")});
    EXPECT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("shortest route: 2 input ticks"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nall fruit: 1 points in 6 input ticks = 0.40 s\n"
                         "all-fruit route: Right x3, Left x2, Space\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Run({"solve", In("fits.zvl")}).out.find("all fruit"), std::string::npos);

    // Winnable in time, but the fruit cannot also be had before the clock runs out.
    levelfile::WriteLevelFile(In("slow.zvl"), Corridor("SE" + std::string(30, '.') + "1", 1));
    r = Run({"solve", "--all-fruit", In("slow.zvl")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.out.find("won with"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("all fruit: not in time: the route takes"), std::string::npos) << r.out;

    // Fruit sealed off: no route at all.
    levelfile::Level sealed = Corridor("SE#1", 9);
    levelfile::WriteLevelFile(In("sealed.zvl"), sealed);
    r = Run({"solve", "--all-fruit", In("sealed.zvl")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.out.find("all fruit: cannot be had: the fruit at (4,1) cannot be reached"),
              std::string::npos)
        << r.out;
}

// A route written as a replay verifies; one cut short, unreadable or made for another level
// file is refused, and one that misses the exit does not finish.
TEST_F(Zvlevel, SolveWritesAReplayThatVerifyPlays) {
    levelfile::WriteLevelFile(In("fits.zvl"), Corridor("SE.1", 5));
    Result r = Run({"solve", "--all-fruit", "--replay", In("best.zvr"), In("fits.zvl")});
    EXPECT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("replay: " + In("best.zvr") + "\n"), std::string::npos) << r.out;
    const std::string best = rt::ReadWholeFile(In("best.zvr"));
    EXPECT_NE(best.find("\nR*3\nL*2\nS\nend\n"), std::string::npos) << best;
    EXPECT_EQ(Run({"solve", "--replay", In("short.zvr"), In("fits.zvl")}).exit, 0);

    rt::WriteFileAtomically(In("cut.zvr"), best.substr(0, best.size() - 4));
    levelfile::WriteLevelFile(In("other.zvl"), Corridor("SE..1", 5));
    rt::WriteFileAtomically(In("other.zvr"), rt::ReadWholeFile(In("best.zvr")));
    std::string missed = best;
    missed.replace(missed.find("R*3\nL*2\nS\n"), 10, "R*3\nL*2\nL\n");
    rt::WriteFileAtomically(In("missed.zvr"), missed);

    r = Run({"verify", In("fits.zvl"), In("best.zvr"), In("short.zvr")});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, In("best.zvr") + ": finished: 1 points, 0:05 left\n" + In("short.zvr") +
                         ": finished: 0 points, 0:05 left\n");
    r = Run({"verify", In("fits.zvl"), In("best.zvr"), In("cut.zvr"), In("missed.zvr"),
             In("nothing.zvr")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, In("best.zvr") + ": finished: 1 points, 0:05 left\n" + In("missed.zvr") +
                         ": does not finish: the keys end after 6 ticks without taking an exit\n");
    EXPECT_NE(r.err.find("zvlevel: " + In("cut.zvr") + ": refused: cut short"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("zvlevel: " + In("nothing.zvr") + ": refused: File not found"),
              std::string::npos)
        << r.err;
    r = Run({"verify", In("other.zvl"), In("other.zvr")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err, "zvlevel: " + In("other.zvr") + ": refused: made for another level file\n");
}

TEST_F(Zvlevel, TablePrintsTheCampaignAndRewritesItBetweenTheMarkers) {
    fs::create_directory(In("levels"));
    levelfile::WriteLevelFile(In("levels/1.zvl"), Corridor("SE.1", 5));
    levelfile::WriteLevelFile(In("levels/2.zvl"), Corridor("S..E", 30));
    levelfile::WriteLevelFile(In("levels/4.zvl"), Corridor("SE", 30));  // after a gap: not listed
    const Result r = Run({"table", In("levels")});
    EXPECT_EQ(r.exit, 0) << r.err;
    const std::string table =
        "| Level | Name | Tile set | Ideas | Clock | Shortest route | All fruit | Slack | Points "
        "|\n"
        "|---:|---|---|---|---:|---:|---:|---:|---:|\n"
        "| 1 | Corridor |  | fruit | 0:05 | 0.13 s | 0.40 s | 12.44 | 1 |\n"
        "| 2 | Corridor |  |  | 0:30 | 0.27 s | 0.27 s | 111.94 | 0 |\n";
    EXPECT_EQ(r.out, table);

    const std::string begin = "<!-- levels: made by zvlevel table, do not edit -->\n";
    const std::string end = "<!-- end of levels -->\n";
    rt::WriteWholeFile(In("README.md"), "# Levels\n" + begin + "old table\n" + end + "after\n");
    EXPECT_EQ(Run({"table", In("levels"), "--into", In("README.md")}).exit, 0);
    EXPECT_EQ(rt::ReadWholeFile(In("README.md")), "# Levels\n" + begin + table + end + "after\n");
    // Without the markers the file is left as it was.
    rt::WriteWholeFile(In("plain.md"), "no markers\n");
    const Result none = Run({"table", In("levels"), "--into", In("plain.md")});
    EXPECT_EQ(none.exit, 1);
    EXPECT_NE(none.err.find("no lines"), std::string::npos) << none.err;
    EXPECT_EQ(rt::ReadWholeFile(In("plain.md")), "no markers\n");
}

TEST_F(Zvlevel, SolveSaysWhatBlocksTheExit) {
    // The start, a gate of key 1 and the exit in a corridor; the key switch is walled in.
    levelfile::Level level;
    level.floor.fill(1);
    level.timeLimitSeconds = 30;
    const auto at = [](int x, int y) { return static_cast<size_t>(levelfile::CellIndex(x, y)); };
    level.floor[at(1, 1)] = 38;
    level.floor[at(2, 1)] = 0;
    level.floor[at(3, 1)] = 60;
    level.value[at(3, 1)] = 1;
    level.floor[at(4, 1)] = 0;
    level.floor[at(5, 1)] = 41;
    level.value[at(5, 1)] = 2;
    level.floor[at(1, 3)] = 61;
    level.value[at(1, 3)] = 1;
    levelfile::WriteLevelFile(dir_ / "gate.zvl", level);
    const Result r = Run({"solve", In("gate.zvl")});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.out.find("\nblocked: the gate at (3,1) stays shut: its key switch at (1,3) cannot "
                         "be reached\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
