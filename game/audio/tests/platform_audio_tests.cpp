// Sound and music on the real platform (dummy audio driver): the whole log of a set-up and
// shut-down, lengths measured from real MIDI files, and pieces that really play.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/audio/mod_music.h"
#include "game/audio/mod_sound.h"
#include "game/audio/music_state.h"
#include "game/audio/sound_state.h"
#include "game/audio/tests/audio_test_support.h"
#include "game/audio/tests/expected_audio_log.h"
#include "game/state/game_state.h"
#include "runtime/textfile.h"

namespace audiotest {
namespace {

using ::testing::ElementsAreArray;

// Runs the audio modules against the real platform instead of the recording fake. The modules keep
// their state in statics that outlive a test, so TearDown shuts sound and music down before the
// base class cleans up; a test that has already done so simply runs the shut-down twice.
class OnPlatform : public AudioTest {
  protected:
    OnPlatform() { fakePlatform_ = false; }
    void TearDown() override {
        ModSound::ShutDownSound();
        ModMusic::ShutDownMusic();
        AudioTest::TearDown();
    }
    // The performance is asked about the segment and the segment state together. With no segment
    // loaded the && stops at the null pointer, so neither the performance nor the state is
    // touched.
    bool Playing() {
        auto& s = ModMusic::State::MusicSegment;
        return s && ModMusic::State::MusicPerformance->IsPlaying(
                        s.get(), ModMusic::State::MusicSegmentState.get());
    }
};

TEST_F(OnPlatform, AFullSetUpAndShutDownWithSoundAndMusicLogEveryLineInOrder) {
    MakeSoundSet({"tick.wav", "exit.wav", "fruit.wav", "start.wav"});
    // 192 quarter notes at 120 beats per minute: 147,456 music ticks, 96 seconds.
    WriteMidi(folder_ / "music" / "title.mid", 192, 120, 96);
    ModSound::InitSound();
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    ModMusic::SetMusicVolume(75);
    ModSound::ShutDownSound();
    ModMusic::ShutDownMusic();

    const std::vector<std::string> expected = Joined(
        {kSoundSetUpWithFourNames,
         kMusicSetUp,
         {"DirectMusic Load Music", "    Info: File requested was " + Shown("\\music\\title.mid"),
          "    Info: Existing Music was Stopped", "    Cleared and recreated performance buffer",
          "    File Segment Loaded", "    Info: File Length is 96",
          "DirectMusic Volume has changed...", "    New Volume: 75"},
         kSoundShutDown,
         kMusicShutDown});
    EXPECT_THAT(LogLines(), ElementsAreArray(expected));
    // Read after ShutDownMusic, so the shut-down must leave the loaded segment in place. Its
    // length is in music ticks, 768 to a quarter note: 192 x 768 = 147,456.
    EXPECT_EQ(ModMusic::State::MusicSegment->GetLength(), 147456);
}

TEST_F(OnPlatform, SevenNamesMakeEightBuffersAndShutDownReleasesThemAll) {
    MakeSoundSet({"1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav", "7.wav"});
    ModSound::InitSound();
    // Weak pointers watch the buffers without owning them. Shared copies would keep the buffers
    // alive, and expired() could then not show that the shut-down released them.
    std::vector<std::weak_ptr<dx7::DirectSoundBuffer>> buffers;
    for (auto& b : ModSound::State::SoundBuffers)
        buffers.emplace_back(b);
    // Slot 0 holds the title sound, so seven names fill slots 1 to 7.
    ASSERT_EQ(buffers.size(), 8u);
    for (auto& b : buffers)
        EXPECT_FALSE(b.expired());
    // Starts the last slot so that the shut-down also meets a buffer that has just been played.
    ModSound::PlaySound(false, 7);
    ModSound::ShutDownSound();
    for (auto& b : buffers)
        EXPECT_TRUE(b.expired());
}

TEST_F(OnPlatform, AMissingWaveFileIsReportedWithTheRunTimeNumbersFallBack) {
    MakeSoundSet({"1.wav", "2.wav"});
    // Only the wave file goes; Sound.dat still lists it, so set-up reaches slot 2 and fails there.
    std::filesystem::remove(folder_ / "sound/Dirt/2.wav");
    ModSound::InitSound();
    const auto lines = LogLines();
    // The size is unsigned, so with fewer than three lines the subtractions below would wrap round
    // to a huge index.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "    Creating Buffer 2");
    EXPECT_EQ(lines[lines.size() - 2], "    ERROR: Could not create buffers");
    EXPECT_EQ(lines.back(),
              "    DirectSound: Error number did no match a DirectSound Error Code (<NONE>)");
}

// A piece refused for its size gets the same two lines, then one naming the file and why.
TEST_F(OnPlatform, APieceOver16MbIsRefusedWithItsFileAndSize) {
    ModMusic::InitMusic();
    std::filesystem::create_directories(folder_ / "music");
    // 17 << 20 is 17,825,792 bytes, exactly 17 MB and so one over the limit, which is the figure
    // the last log line must show.
    rt::WriteWholeFile(folder_ / "music" / "Big.mid", std::string((17u << 20), 'M'));
    MarkLog();
    ModMusic::LoadMusic("music\\Big.mid");
    const auto lines = LogLines();
    // Here the last three lines are the general error, its DirectMusic description and the line
    // with the file and size; the description is left unchecked.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "    ERROR: DirectMusic failed to load the requested file");
    EXPECT_EQ(lines.back(), "    WARNING: " + Shown("\\music\\Big.mid") +
                                ": the file is 17 MB, more than the 16 MB it may be");
}

TEST_F(OnPlatform, AMissingLevelPieceLogsTwoErrorLinesAndThePreviousPieceStartsAgain) {
    WriteMidi(folder_ / "music" / "title.mid", 64);
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    ModMusic::PlayMusic();
    ASSERT_TRUE(Playing());
    // A second owner of the segment, kept so that the pointer can be compared after the failed
    // load.
    const auto title = ModMusic::State::MusicSegment;
    MarkLog();
    ModMusic::LoadMusic("music\\Gone.mid");
    EXPECT_THAT(
        LogLines(),
        ElementsAreArray(std::vector<std::string>{
            "DirectMusic Load Music", "    Info: File requested was " + Shown("\\music\\Gone.mid"),
            "    Info: Existing Music was Stopped", "    Cleared and recreated performance buffer",
            "    ERROR: DirectMusic failed to load the requested file",
            "    DirectMusic: File open failed because the file does not exist or is "
            "locked. (DMUS_E_FAILEDOPEN)"}));
    EXPECT_FALSE(Playing()) << "the load stopped the piece";
    // The failed load replaced the performance but not the segment, so PlayMusic has the title
    // piece to start again.
    ModMusic::PlayMusic();
    EXPECT_EQ(ModMusic::State::MusicSegment, title);
    EXPECT_TRUE(Playing());
}

TEST_F(OnPlatform, TheCheckStartsALoadedPieceThatNobodyStarted) {
    WriteMidi(folder_ / "music" / "title.mid", 64);
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    // LoadMusic only prepares the piece; nothing sounds until PlayMusic or KeepMusicPlaying starts
    // it.
    EXPECT_FALSE(Playing());
    ModMusic::KeepMusicPlaying();
    EXPECT_TRUE(Playing());
}

TEST_F(OnPlatform, ALaterRunSetsEverythingUpAfreshAndKeepsTheLastPieceUntilItLoadsAnother) {
    MakeSoundSet({"1.wav", "2.wav", "3.wav", "4.wav"});
    WriteMidi(folder_ / "music" / "title.mid", 64);
    ModSound::InitSound();
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    ModMusic::PlayMusic();
    ModSound::ShutDownSound();
    ModMusic::ShutDownMusic();

    // The next run: Sound.dat now lists two names; the title piece has gone missing.
    WriteText(folder_ / "Sound.dat", "2\r\n1.wav\r\n2.wav\r\n");
    std::filesystem::remove(folder_ / "music" / "title.mid");
    ModSound::InitSound();
    // Two names and the title sound make three slots, down from five in the first run, so the
    // table must shrink with the list.
    EXPECT_EQ(ModSound::State::SoundBuffers.size(), 3u);
    ModMusic::InitMusic();
    MarkLog();
    ModMusic::LoadMusic("music\\title.mid");
    // Six lines: the headline, the requested file, the stopped music, the recreated performance
    // buffer and the two error lines, as in the test of the missing level piece.
    EXPECT_EQ(LogLines().size(), 6u) << "the load fails with its two error lines";
    // The last run's piece is still the current one and plays on the new performance.
    ModMusic::KeepMusicPlaying();
    EXPECT_TRUE(Playing());
}

}  // namespace
}  // namespace audiotest
