// Loading level files into the game state, with every log line in its order.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "game/audio/sound_state.h"
#include "game/log/mod_log.h"
#include "game/run/mod_main.h"
#include "game/run/tests/game_folder_fixture.h"
#include "game/state/game_state.h"
#include "runtime/paths.h"

namespace {

namespace GS = GameState;
using levelfile::CellIndex;
using levelfile::FloorLine;

// Gives each test a well-formed level to write out, which the test then changes by a cell or a
// line. It holds no start gate, so a test that needs one has to place it in the grid itself.
levelfile::Level SampleLevel() {
    levelfile::Level level;
    level.levelName = "Caves";
    level.levelCreator = "Ann";
    level.graphicsSet = "Set.bmp";
    level.soundSet = "Forest";
    level.musicFile = "tune.mid";
    level.timeLimitSeconds = 30;  // seconds come first in the file
    level.timeLimitMinutes = 1;
    level.useLighting = -1;
    level.useSpotLighting = -1;
    level.ambientDecayMs = 500;
    level.ambientRed = -45;
    level.ambientGreen = 12;
    level.ambientBlue = 90;
    // The codes cycle through 2 to 8: index 0 gives 2, index 6 gives 8 and index 7 gives 2 again.
    // They stay clear of the gate codes 38, 39 and 40, and of the 1 with which the cut-off test
    // marks cells that were not read.
    for (int i = 0; i < levelfile::kCells; ++i)
        level.floor[i] = static_cast<uint8_t>(i % 7 + 2);
    level.value[CellIndex(5, 6)] = 9;
    return level;
}

// The form of a detail line in the log: four blanks in front and CR LF behind, while headlines
// such as "Loading Level..." start at the margin.
std::string Indented(const std::string& line) {
    return "    " + line + "\r\n";
}

class LevelLoader : public zvrules::GameFolderTest {
  protected:
    // The path as the log prints it, with backslashes; the tests reach the files themselves
    // through folder_.
    std::string LevelPath(int n) {
        return rt::DisplayPath(folder_, "\\levels\\" + std::to_string(n) + ".zvl");
    }
    // Built with the log module's own formatter, so the tests pin the error number and the line's
    // place in the log, not the wording of the message.
    std::string ErrorLine(int32_t number) {
        return Indented(ModLog::RunTimeErrorLine(rt::RuntimeError(number)));
    }
};

// Covers a complete load: the log text, the stored settings, the grid, the player's cell and the
// password.
TEST_F(LevelLoader, StoresEverySettingAndLogsItInOrder) {
    levelfile::Level level = SampleLevel();
    // Three gates with different codes show that each is logged and that the last one read places
    // the player. The scan takes (3, 4), then (7, 1), then (7, 2).
    level.floor[CellIndex(3, 4)] = 38;
    level.floor[CellIndex(7, 2)] = 40;  // read later: x is the outer loop
    level.floor[CellIndex(7, 1)] = 39;
    // The flag lines are logged as the file spells them.
    WriteLevel(1, level, {{9, "True"}, {10, "-1"}, {11, "false"}, {12, "0"}, {13, " 500"}});
    WriteFile("data.dat", "1\r\nsecret\r\n");
    GS::LevelNumber = 1;

    ModMain::LoadLevel(1);

    const std::string expected =
        "Loading Level...\r\n" + Indented("Loading: " + LevelPath(1)) +
        Indented("Info: Levelname is Caves") + Indented("Info: Level creator was Ann") +
        Indented("Info: Graphics set to be used is Set.bmp") +
        Indented("Info: Music to be played is tune.mid") +
        Indented("Info: SoundFX set to be used is Forest") + Indented("Info: TimeLimit is 1:30") +
        Indented("Info: General Lighting reads True") + Indented("Info: Spot Lighting reads -1") +
        Indented("Info: Ambient Lighting reads false") + Indented("Info: Ambient Decay reads 0") +
        Indented("Info: Ambient Lighting Decay rate reads  500") +
        Indented("Info: Ambient Lighting Red Value reads -45") +
        Indented("Info: Ambient Lighting Green Value reads 12") +
        Indented("Info: Ambient Lighting Blue Value reads 90") +
        Indented("Info: Start Gate Found...") + "        X = 3\r\n        Y = 4\r\n" +
        Indented("Info: Start Gate Found...") + "        X = 7\r\n        Y = 1\r\n" +
        Indented("Info: Start Gate Found...") + "        X = 7\r\n        Y = 2\r\n";
    EXPECT_EQ(NewLog(), expected);

    EXPECT_EQ(GS::GameOutcome, 0);
    EXPECT_EQ(GS::LevelName, "Caves");
    EXPECT_EQ(GS::LevelCreator, "Ann");
    EXPECT_EQ(GS::GraphicsSet, "Set.bmp");
    EXPECT_EQ(GS::SoundSet, "Forest");
    EXPECT_EQ(GS::MusicFile, "tune.mid");
    EXPECT_EQ(GS::TimeLeftMinutes, 1);
    EXPECT_EQ(GS::TimeLeftSeconds, 30);
    // The spelling matters to the log only: "True" and "-1" are both stored as -1, "false" and "0"
    // both as 0.
    EXPECT_EQ(GS::UseLighting, -1);
    EXPECT_EQ(GS::UseSpotLighting, -1);
    EXPECT_EQ(GS::UseAmbientLighting, 0);
    EXPECT_EQ(GS::DecreaseAmbient, 0);
    EXPECT_EQ(GS::AmbientDecayMs, 500);
    EXPECT_EQ(GS::AmbientRed, -45);
    EXPECT_EQ(GS::AmbientGreen, 12);
    EXPECT_EQ(GS::AmbientBlue, 90);
    // The whole grid is compared, gates included: a gate's code stays in its cell after the player
    // has been placed there.
    EXPECT_EQ(GS::Floor.Cells(), level.floor);
    EXPECT_EQ(GS::Value(5, 6), 9);
    EXPECT_EQ(GS::PlayerX, 7);
    EXPECT_EQ(GS::PlayerY, 2);
    // A cell is 16 pixels wide and high, so cell (7, 2) lies at 7 * 16 = 112 and 2 * 16 = 32.
    EXPECT_EQ(GS::PlayerPixelX, 112);
    EXPECT_EQ(GS::PlayerPixelY, 32);
    EXPECT_EQ(GS::LevelPassword, "secret");
}

// Neither a level without a gate nor a missing data.dat counts as a failed load: the outcome stays
// 0 and the password becomes "ERROR". The pixel position is preset to match the cell, 11 * 16 =
// 176 and 12 * 16 = 192.
TEST_F(LevelLoader, WithoutAStartGateThePlayerKeepsTheCell) {
    WriteLevel(4, SampleLevel());
    GS::PlayerX = 11;
    GS::PlayerY = 12;
    GS::PlayerPixelX = 176;
    GS::PlayerPixelY = 192;
    ModMain::LoadLevel(4);
    EXPECT_EQ(NewLog().find("Start Gate"), std::string::npos);
    EXPECT_EQ(GS::PlayerX, 11);
    EXPECT_EQ(GS::PlayerY, 12);
    EXPECT_EQ(GS::PlayerPixelX, 176);
    EXPECT_EQ(GS::GameOutcome, 0);
    EXPECT_EQ(GS::LevelPassword, "ERROR");  // no data.dat
}

// Settings and cells go into the game state while the file is being read, so a failure halfway
// leaves a mix of new and old data. Outcome 4 is what tells the caller not to play it.
TEST_F(LevelLoader, AFileCutOffInTheGridKeepsWhatWasReadAndCannotBeLoaded) {
    levelfile::Level level = SampleLevel();
    level.floor[CellIndex(2, 3)] = 39;
    // The sample has no floor code 1, so a 1 found after the load marks a cell that the reader did
    // not reach.
    GS::Floor.Fill(1);
    GS::LevelPassword = "old";
    WriteLevel(2, level, {}, FloorLine(10, 5));  // the floor of (10, 5) is there, its value not

    ModMain::LoadLevel(2);

    EXPECT_EQ(GS::GameOutcome, 4);
    // The line named is the first one absent, one past the last line in the file. Here that is the
    // value of (10, 5), which follows its floor code.
    EXPECT_EQ(GS::LevelLoadFailure, "Line " + std::to_string(FloorLine(10, 5) + 1) +
                                        ": missing: the file ends after line " +
                                        std::to_string(FloorLine(10, 5)));
    // The gate at (2, 3) comes before the cut and is logged during reading, ahead of the error
    // lines.
    const std::string log = NewLog();
    EXPECT_TRUE(log.ends_with(Indented("Info: Start Gate Found...") + "        X = 2\r\n" +
                              "        Y = 3\r\n" + ErrorLine(rt::kInputPastEnd) +
                              Indented("ERROR: Level 2 could not be loaded")))
        << log;
    // With y as the inner loop, (10, 4) and (10, 5) are read before the cut, and (10, 6) would
    // have been next.
    EXPECT_EQ(GS::Floor(10, 4), level.floor[CellIndex(10, 4)]);
    EXPECT_EQ(GS::Floor(10, 5), level.floor[CellIndex(10, 5)]);
    EXPECT_EQ(GS::Floor(10, 6), 1);
    EXPECT_EQ(GS::Floor(39, 29), 1);
    EXPECT_EQ(GS::PlayerX, 2);
    EXPECT_EQ(GS::LevelName, "Caves");
    EXPECT_EQ(GS::LevelPassword, "old");  // the steps after reading did not run
}

// Outcome 3 stands for a level that does not exist, as after the last one. It comes without a
// failure reason and without the "could not be loaded" line, which sets it apart from outcome 4.
TEST_F(LevelLoader, OnlyAMissingFileFinishesTheRun) {
    ModMain::LoadLevel(9);
    EXPECT_EQ(NewLog(), "Loading Level...\r\n" + Indented("Loading: " + LevelPath(9)) +
                            ErrorLine(rt::kFileNotFound));
    EXPECT_EQ(GS::GameOutcome, 3);
    EXPECT_EQ(GS::LevelLoadFailure, "");

    std::filesystem::remove_all(folder_ / "levels");
    // Cleared so that the 3 checked below must come from the second load.
    GS::GameOutcome = 0;
    ModMain::LoadLevel(9);
    EXPECT_EQ(GS::GameOutcome, 3) << "no levels folder, no level";
}

TEST_F(LevelLoader, AFileThatIsThereButCannotBeReadIsAFailureWithItsReason) {
    struct Case {
        const char* what;
        // Line numbers of the file with the text to put there; an empty list means a file of no
        // bytes.
        std::vector<std::pair<int, std::string>> replace;
        int32_t number;
        std::string reason;
    };
    // One character over the limit is the shortest line that is refused; the expected message
    // names the limit itself, hence size() - 1 below.
    const std::string tooLong(rt::LineScanner::kMaxLineLength + 1, 'x');
    const std::vector<Case> cases = {
        {"a minute count in words",
         {{8, "ten"}},
         rt::kTypeMismatch,
         "Line 8: TimeLimitMinutes: expected a whole number from -32768 to 32767, found \"ten\""},
        {"a tile code too big",
         {{FloorLine(0, 1), "256"}},
         rt::kOverflow,
         "Line " + std::to_string(FloorLine(0, 1)) +
             ": Floor(0,1): expected a number from 0 to 255, found \"256\""},
        {"a line over the reader's limit",
         {{2, tooLong}},
         rt::kInvalidCall,
         "Line 2: Line too long (more than " + std::to_string(tooLong.size() - 1) + " characters)"},
        {"an empty file", {}, rt::kInputPastEnd, "Line 1: the file is empty"},
    };
    for (const Case& c : cases) {
        GS::GameOutcome = 0;
        if (c.replace.empty())
            WriteFile("levels/3.zvl", "");
        else
            WriteLevel(3, SampleLevel(), c.replace);
        // NewLog keeps returning the earlier text as well, so each case remembers where its own
        // part begins.
        const size_t start = NewLog().size();
        ModMain::LoadLevel(3);
        EXPECT_EQ(GS::GameOutcome, 4) << c.what;
        EXPECT_EQ(GS::LevelLoadFailure, c.reason) << c.what;
        const std::string log = NewLog().substr(start);
        EXPECT_TRUE(log.ends_with(" (" + std::to_string(c.number) + ")\r\n" +
                                  Indented("ERROR: Level 3 could not be loaded")))
            << c.what << "\n"
            << log;
    }

    // A folder or a FIFO where the file should be is not a level either; the FIFO is
    // refused at once instead of blocking the game.
    std::filesystem::create_directory(folder_ / "levels" / "5.zvl");
    // Nothing writes to this FIFO, so a plain blocking open would hang the test here instead of
    // failing it.
    ASSERT_EQ(::mkfifo((folder_ / "levels" / "6.zvl").c_str(), 0644), 0);
    for (const int16_t level : {int16_t{5}, int16_t{6}}) {
        GS::GameOutcome = 0;
        ModMain::LoadLevel(level);
        EXPECT_EQ(GS::GameOutcome, 4) << level;
        EXPECT_EQ(GS::LevelLoadFailure, "not a regular file") << level;
    }
}

// A sound device with no wave files: every reload logs its headline and then its failure.
class NoWaves : public dx7::DirectSound {
  public:
    void SetCooperativeLevel(QWidget*, int32_t) override {}
    // The headline is logged before the first buffer is asked for, so this failure still leaves a
    // trace of the attempt.
    std::shared_ptr<dx7::DirectSoundBuffer> CreateSoundBufferFromFile(const std::string&,
                                                                      dx7::DSBUFFERDESC&,
                                                                      dx7::WAVEFORMATEX&) override {
        throw rt::RuntimeError(rt::kFileNotFound);
    }
};

// Each row is compared with the set left by the row before, so their order matters. "FOREST" after
// "Forest" causes no reload although the first attempt failed: a failed reload is not tried again
// for the same set.
TEST_F(LevelLoader, SoundsAreReloadedOnlyWhenTheSetChangesBeyondCase) {
    ModSound::State::Reset();
    ModSound::State::DSound = std::make_shared<NoWaves>();
    ModSound::State::SoundEnabled = -1;
    const std::vector<std::pair<std::string, bool>> sets = {{"Forest", true},  {"FOREST", false},
                                                            {"forest", false}, {"Desert", true},
                                                            {"", true},        {"", false}};
    for (const auto& [set, reloads] : sets) {
        levelfile::Level level = SampleLevel();
        level.soundSet = set;
        WriteLevel(1, level);
        const size_t start = NewLog().size();
        ModMain::LoadLevel(1);
        EXPECT_EQ(NewLog().find("Creating DirectSound Buffers...", start) != std::string::npos,
                  reloads)
            << '"' << set << '"';
    }
    // The sound state is static and would otherwise carry this device into later tests.
    ModSound::State::Reset();
}

TEST_F(LevelLoader, EndLevelLoadsTheNumberedLevelAndLightsIt) {
    WriteLevel(12, SampleLevel());
    GS::LevelNumber = 12;
    // Leftover light that has to be gone afterwards, which shows that EndLevel worked the map out
    // anew.
    GS::LightMap.Fill(5);
    ModMain::EndLevel();
    const std::string log = NewLog();
    EXPECT_TRUE(log.starts_with("EndLevel...\r\n" + Indented("Info: Level Number is now 12") +
                                "Loading Level...\r\n" + Indented("Loading: " + LevelPath(12))))
        << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(GS::GameOutcome, 0);
    EXPECT_EQ(GS::LevelName, "Caves");
    for (uint8_t light : GS::LightMap.Cells())
        ASSERT_EQ(light, 0);
}

// A missing level leaves the old settings in place, but the light map is still redone.
TEST_F(LevelLoader, EndLevelToAMissingLevelKeepsTheLevelJustLeft) {
    WriteLevel(1, SampleLevel());
    GS::LevelNumber = 1;
    ModMain::EndLevel();
    // Filled only after the first EndLevel, which would have overwritten it; the zeros below are
    // therefore the work of the second call.
    GS::LightMap.Fill(5);
    GS::LevelNumber = 0;  // an exit of value 0 asks for level 0
    ModMain::EndLevel();
    EXPECT_EQ(GS::GameOutcome, 3);
    EXPECT_EQ(GS::LevelName, "Caves");
    EXPECT_EQ(GS::AmbientRed, -45);
    EXPECT_NE(NewLog().find("Loading: " + LevelPath(0)), std::string::npos);
    for (uint8_t light : GS::LightMap.Cells())
        ASSERT_EQ(light, 0);
}

}  // namespace
