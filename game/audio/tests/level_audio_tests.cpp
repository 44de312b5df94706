// Where level loading meets the audio: sound sets reload only when the name really changes,
// every load ends with sound 4, and each level start loads and plays its piece.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/audio/mod_music.h"
#include "game/audio/mod_sound.h"
#include "game/audio/tests/audio_test_support.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"

namespace audiotest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Runs level loads and level ends against the recording platform and checks what reaches it. SetUp
// puts two sound sets and two pieces on disk, WriteLevel adds numbered level files that name them,
// and ModMain then reads those files and drives sound and music. The loaded set and piece carry
// over from one load to the next within a test, so the order of the loads matters.
class LevelAudio : public AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        MakeSoundSet({"1.wav", "2.wav", "3.wav", "4.wav"}, {"Dirt", "Ice"});
        WriteMidi(folder_ / "music" / "title.mid", 4);
        WriteMidi(folder_ / "music" / "Cave.mid", 4);
        std::filesystem::create_directories(folder_ / "levels");
    }
    void WriteLevel(int n, const std::string& soundSet, const std::string& music) {
        levelfile::Level level;
        level.header = std::string(levelfile::kMarker);
        level.levelName = "Level " + std::to_string(n);
        level.graphicsSet = "Dirt.bmp";
        level.soundSet = soundSet;
        level.musicFile = music;
        levelfile::WriteLevelFile(folder_ / "levels" / (std::to_string(n) + ".zvl"), level);
    }
    // A set reload shows up as one create call for each buffer, buffer 0 included: four names give
    // five entries, and an empty list means nothing was reloaded.
    std::vector<std::string> Creates() const {
        std::vector<std::string> creates;
        for (auto& c : Calls)
            if (c.rfind("create sound", 0) == 0) creates.push_back(c);
        return creates;
    }
};

TEST_F(LevelAudio, ASetNameDifferingOnlyInCaseReloadsNothingAndEveryLoadPlaysSoundFour) {
    WriteLevel(1, "Ice", "Cave.mid");
    WriteLevel(2, "ICE", "Cave.mid");
    WriteLevel(3, "", "Cave.mid");
    ModSound::InitSound();
    ClearCalls();
    ModMain::LoadLevel(1);
    EXPECT_EQ(Creates().size(), 5u);
    // Being the last call shows that sound 4 plays after the buffers are created, and so from the
    // new set.
    EXPECT_EQ(Calls.back(), "play sound/Ice/4.wav 0");
    ClearCalls();
    ModMain::LoadLevel(2);
    EXPECT_THAT(Creates(), ElementsAre());
    EXPECT_EQ(Calls.back(), "play sound/Ice/4.wav 0");
    ClearCalls();
    ModMain::LoadLevel(3);
    EXPECT_EQ(Creates().back(), "create sound/Dirt/4.wav");
    EXPECT_EQ(Calls.back(), "play sound/Dirt/4.wav 0");
}

TEST_F(LevelAudio, ALevelWithAMissingPieceRestartsThePreviousOne) {
    WriteLevel(1, "Dirt", "Cave.mid");
    WriteLevel(2, "Dirt", "Gone.mid");
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    GameState::LevelNumber = 1;
    ModMain::EndLevel();
    EXPECT_THAT(Calls, Contains("music play music/Cave.mid flags 0 at 0"));
    ClearCalls();
    MarkLog();
    GameState::LevelNumber = 2;
    ModMain::EndLevel();
    EXPECT_THAT(LogLines(), Contains("    ERROR: DirectMusic failed to load the requested file"));
    // The piece that restarts is Cave.mid and not title.mid: a successful load replaces the
    // current piece, a failed one leaves it in place.
    EXPECT_THAT(Calls, Contains("start point music/Cave.mid 0"));
    EXPECT_THAT(Calls, Contains("music play music/Cave.mid flags 0 at 0"));
}

}  // namespace
}  // namespace audiotest
