// Music set-up, loading with its length measurement, playing and the once-a-second check,
// checked through the log and a recording platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/audio/mod_music.h"
#include "game/audio/music_state.h"
#include "game/audio/tests/audio_test_support.h"
#include "game/log/mod_log.h"
#include "runtime/error.h"

namespace audiotest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Drives the music module on the recording platform and compares the two traces it leaves, the log
// lines and the calls. Most tests set up, load a piece and then call MarkLog or ClearCalls just
// before the step in question, so that the comparison covers that step alone. Two performances
// appear in the calls: the probe measures a piece while it loads, and "music" is the one that is
// heard. Pieces sets the length and tempo the platform reports, and Failures makes a named
// operation fail with a chosen code.
const std::vector<std::string> kInitLines = {
    "Initializing DirectMusic",           "    DirectMusic Loader Created",
    "    Performance Object Created",     "    Performance Object Initialized",
    "    Performance Port Set",           "    Performance Created",
    "    Performance Object Initialized", "    Performance Port Set",
    "    Performance Volume Set"};

class Music : public AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        WriteMidi(folder_ / "music" / "title.mid", 4);
        WriteMidi(folder_ / "music" / "Cave.mid", 4);
    }
    // The six lines of a load that succeeds. The line about stopped music is expected even when
    // nothing was playing. The length is passed as text because the log rounds it, as in 0.666667.
    std::vector<std::string> LoadLines(const std::string& file, const std::string& length) {
        return {"DirectMusic Load Music",
                "    Info: File requested was " + Shown("\\" + file),
                "    Info: Existing Music was Stopped",
                "    Cleared and recreated performance buffer",
                "    File Segment Loaded",
                "    Info: File Length is " + length};
    }
    // The first four lines match those of a successful load, because the old music is stopped and
    // the performance recreated before the file is opened. A failure therefore changes only the
    // end of the block.
    std::vector<std::string> FailedLoadLines(const std::string& file, int32_t error) {
        return {"DirectMusic Load Music",
                "    Info: File requested was " + Shown("\\" + file),
                "    Info: Existing Music was Stopped",
                "    Cleared and recreated performance buffer",
                "    ERROR: DirectMusic failed to load the requested file",
                "    DirectMusic: " + ModLog::DMusicError(error)};
    }
    // The calls on the heard performance only.
    std::vector<std::string> HeardCalls() const {
        // Searching backwards from position 0 is a test for a prefix, so "load music/title.mid"
        // and the probe's calls stay out. The start point call doesn't name its performance and
        // needs a test of its own.
        std::vector<std::string> heard;
        for (auto& c : Calls)
            if (c.rfind("music ", 0) == 0 || c.rfind("start point", 0) == 0) heard.push_back(c);
        return heard;
    }
};

TEST_F(Music, SetUpTitleVolumeAndShutDownWriteEveryLineInOrder) {
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    ModMusic::SetMusicVolume(75);
    ModMusic::ShutDownMusic();

    std::vector<std::string> expected = kInitLines;
    // The default piece gives 7680 / 768 = 10 quarter notes, and 10 x 60 / 120 = 5 seconds.
    for (auto& l : LoadLines("music\\title.mid", "5"))
        expected.push_back(l);
    for (auto& l : {"DirectMusic Volume has changed...", "    New Volume: 75",
                    "DirectMusic Shutdown", "    Process: Stopping Music",
                    "    Process: Clearing Buffers", "    Process: Destroying DirectMusic"})
        expected.push_back(l);
    EXPECT_THAT(LogLines(), ElementsAreArray(expected));
    EXPECT_FALSE(ModMusic::MusicEnabled());
    EXPECT_EQ(ModMusic::State::MusicPerformance, nullptr);
    EXPECT_EQ(ModMusic::State::ProbePerformance, nullptr);
    EXPECT_EQ(ModMusic::State::MusicLoader, nullptr);
    // The piece stays for the next run's load and start to replace.
    EXPECT_NE(ModMusic::State::MusicSegment, nullptr);

    // The whole list is compared, so it also rules out extra calls: loading never plays on the
    // heard performance, and shutting down with nothing playing adds no call after the volume. The
    // measurement plays the piece on the probe at 7000, reads the tempo at that same time and then
    // stops it.
    EXPECT_THAT(
        Calls,
        ElementsAre(
            "create loader", "create performance probe", "probe init 0 0", "probe port -1 80",
            "create performance music", "music init 0 0", "music port -1 80",
            "music auto download on", "music volume -900",
            // Loading: a new loader, the file, its folder, then the measurement on the probe.
            "create loader", "load music/title.mid", "search music/", "probe auto download on",
            "probe play music/title.mid flags 0 at 7000", "probe tempo at 7000",
            "probe stop music/title.mid all at 0 flags 0", "standard midi music/title.mid",
            // 75 x 42 - 3000.
            "music volume 150"));
}

TEST_F(Music, TheLengthIsTicksOver768TimesSixtyOverTheTempo) {
    struct Case {
        int32_t ticks;
        double tempo;
        std::string logged;
    };
    ModMusic::InitMusic();
    // Traced through the formula: 147456 / 768 = 192 and 192 x 60 / 120 = 96; 1 x 60 / 90 =
    // 0.666667; 1.5 x 60 / 120 = 0.75; no ticks give 0.
    for (const Case& c : {Case{147456, 120, "96"}, Case{768, 90, "0.666667"},
                          Case{1152, 120, "0.75"}, Case{0, 120, "0"}}) {
        // The key is the path as the platform sees it, with a forward slash, although the game
        // asks for the piece with a backslash. It has to be set before the load, which is when the
        // length is measured.
        Pieces["music/Cave.mid"] = {c.ticks, c.tempo};
        MarkLog();
        ModMusic::LoadMusic("music\\Cave.mid");
        EXPECT_THAT(LogLines(), ElementsAreArray(LoadLines("music\\Cave.mid", c.logged)));
    }
    // The last case left 0 behind. The next load has to replace it, which shows that the field
    // follows the latest piece.
    EXPECT_DOUBLE_EQ(ModMusic::State::MusicLengthSeconds, 0);
    Pieces["music/Cave.mid"] = {147456, 120};
    ModMusic::LoadMusic("music\\Cave.mid");
    EXPECT_DOUBLE_EQ(ModMusic::State::MusicLengthSeconds, 96.0);
}

TEST_F(Music, AMissingLevelPieceLogsTwoErrorLinesAndThePreviousPieceRestarts) {
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    // Started here so that the failing load has a playing piece to stop.
    ModMusic::PlayMusic();
    MarkLog();
    ClearCalls();
    ModMusic::LoadMusic("music\\missing.mid");
    EXPECT_THAT(LogLines(),
                ElementsAreArray(FailedLoadLines("music\\missing.mid", dx7::DMUS_E_FAILEDOPEN)));
    // The playing piece was stopped before the load.
    EXPECT_THAT(Calls, Contains("music stop music/title.mid state at 0 flags 0"));
    ClearCalls();
    ModMusic::PlayMusic();
    // No stop call comes between the question and the start point, because the failed load had
    // already stopped the piece.
    EXPECT_THAT(HeardCalls(), ElementsAre("music is playing?", "start point music/title.mid 0",
                                          "music play music/title.mid flags 0 at 0"));
}

TEST_F(Music, APieceNameThatLeavesItsFolderIsAMissingFile) {
    // These files really exist, so it is the form of the name that makes the load fail and not an
    // absent file.
    WriteMidi(folder_ / "secret.mid", 4);
    WriteMidi(folder_ / "music" / "sub" / "x.mid", 4);
    ModMusic::InitMusic();
    // The names climb out of the folder with either separator, go down into a subfolder, leave out
    // the file name, name the parent folder, or never enter the music folder.
    for (const std::string file :
         {"music\\..\\secret.mid", "music\\sub\\x.mid", "music/../secret.mid", "music\\",
          "music\\..", "..\\secret.mid"}) {
        MarkLog();
        ClearCalls();
        ModMusic::LoadMusic(file);
        EXPECT_THAT(LogLines(), ElementsAreArray(FailedLoadLines(file, dx7::DMUS_E_FAILEDOPEN)))
            << file;
        // Such a name must be turned down before the loader is asked for the file. "create loader"
        // doesn't begin with "load", so the new loader made for each load is not mistaken for an
        // attempt.
        for (auto& c : Calls)
            EXPECT_EQ(c.rfind("load", 0), std::string::npos) << file << ": " << c;
    }
}

TEST_F(Music, LoadingLeavesThePieceStoppedAndTheCheckStartsItWhenNobodyDid) {
    ModMusic::InitMusic();
    ClearCalls();
    ModMusic::LoadMusic("music\\title.mid");
    // The probe has played the piece by now to measure it, but nothing has reached the heard
    // performance.
    EXPECT_THAT(HeardCalls(), IsEmpty());
    ModMusic::KeepMusicPlaying();
    EXPECT_THAT(HeardCalls(), ElementsAre("music is playing?", "start point music/title.mid 0",
                                          "music play music/title.mid flags 0 at 0"));
    // While it plays, the check costs one question.
    ClearCalls();
    ModMusic::KeepMusicPlaying();
    EXPECT_THAT(Calls, ElementsAre("music is playing?"));
    // A piece that ended starts again from its beginning.
    EndAllMusic();
    ClearCalls();
    ModMusic::KeepMusicPlaying();
    EXPECT_THAT(HeardCalls(), ElementsAre("music is playing?", "start point music/title.mid 0",
                                          "music play music/title.mid flags 0 at 0"));
}

// The game's pause holds the piece; music that is off, or cannot pause, changes nothing.
TEST_F(Music, PauseHoldsThePieceOfTheMusicPerformance) {
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    ClearCalls();
    ModMusic::PauseMusic(true);
    ModMusic::PauseMusic(false);
    EXPECT_THAT(Calls, ElementsAre("music paused", "music unpaused"));
    Failures["music SetPaused"] = dx7::DMUS_E_FAIL;
    ClearCalls();
    ModMusic::PauseMusic(true);  // no error escapes
    EXPECT_THAT(Calls, IsEmpty());
    ModMusic::ShutDownMusic();
    ClearCalls();
    ModMusic::PauseMusic(true);
    EXPECT_THAT(Calls, IsEmpty());
}

// A piece without length ends as it starts; the check plays it once and not every second.
TEST_F(Music, APieceOfLengthZeroPlaysOnceAndIsNotRestarted) {
    // The length is measured during the load, so the zero has to be in place before it.
    Pieces["music/Cave.mid"].ticks = 0;
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\Cave.mid");
    ClearCalls();
    ModMusic::KeepMusicPlaying();  // nobody started it yet: it starts
    EXPECT_THAT(HeardCalls(), ElementsAre("music is playing?", "start point music/Cave.mid 0",
                                          "music play music/Cave.mid flags 0 at 0"));
    // Ending the piece before each check sets up the state in which a piece with a length would be
    // started again.
    for (int second = 0; second < 3; ++second) {
        EndAllMusic();
        ClearCalls();
        ModMusic::KeepMusicPlaying();
        EXPECT_THAT(Calls, Not(Contains(HasSubstr("music play")))) << second;
    }
    // Loaded and started again (a level that names it), it plays once more.
    ModMusic::LoadMusic("music\\Cave.mid");
    // This start counts as the one play of the newly loaded piece, so the check after its end has
    // nothing left to start.
    ModMusic::PlayMusic();
    EndAllMusic();
    ClearCalls();
    ModMusic::KeepMusicPlaying();
    EXPECT_THAT(Calls, Not(Contains(HasSubstr("music play"))));
}

TEST_F(Music, TheCheckIgnoresEveryFailure) {
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    MarkLog();
    Failures["music IsPlaying"] = dx7::DMUS_E_FAIL;
    ClearCalls();
    ModMusic::KeepMusicPlaying();
    // An unanswered question counts as stopped: the piece is started.
    EXPECT_THAT(HeardCalls(), ElementsAre("start point music/title.mid 0",
                                          "music play music/title.mid flags 0 at 0"));
    // IsPlaying still fails as well, so the check now meets two failures in one call. Neither may
    // escape or reach the log.
    Failures["music PlaySegment"] = dx7::DMUS_E_FAIL;
    EXPECT_NO_THROW(ModMusic::KeepMusicPlaying());
    EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(Music, PlayingRestartsTheCurrentPieceFromItsBeginning) {
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    ModMusic::PlayMusic();
    ClearCalls();
    ModMusic::PlayMusic();
    // The playing piece is stopped before its start point is set back to 0 and it is played again.
    // After a failed load the stop is absent, as nothing plays then.
    EXPECT_THAT(
        HeardCalls(),
        ElementsAre("music is playing?", "music stop music/title.mid state at 0 flags 0",
                    "start point music/title.mid 0", "music play music/title.mid flags 0 at 0"));
    // Starting fails loudly: the caller handles it.
    Failures["music PlaySegment"] = dx7::DMUS_E_FAIL;
    EXPECT_THROW(ModMusic::PlayMusic(), rt::RuntimeError);
}

TEST_F(Music, AFailedSetUpLogsThreeLinesAndLeavesMusicOff) {
    for (const std::string failing :
         {"DirectMusicLoaderCreate", "DirectMusicPerformanceCreate probe",
          "DirectMusicPerformanceCreate music", "music SetMasterVolume"}) {
        // Assigning the whole map drops the previous round's entry, so exactly one operation fails
        // in each round.
        Failures = {{failing, dx7::DMUS_E_DRIVER_FAILED}};
        MarkLog();
        ModMusic::InitMusic();
        const auto lines = LogLines();
        // The steps that worked before the failure have already logged their own lines, and their
        // number depends on the round. Only the last three lines are the same for all rounds.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_THAT(
            std::vector<std::string>(lines.end() - 3, lines.end()),
            ElementsAre("    ERROR: Failed to Initialize DirectMusic",
                        "    DirectMusic: " + ModLog::DMusicError(dx7::DMUS_E_DRIVER_FAILED),
                        "    Program will continue, but music will be disabled"))
            << failing;
        // This holds for the volume as well, the last step of set-up: both performances exist by
        // then, and music is still off.
        EXPECT_FALSE(ModMusic::MusicEnabled());
        // With music off nothing touches the platform and nothing is logged.
        MarkLog();
        ClearCalls();
        ModMusic::LoadMusic("music\\title.mid");
        ModMusic::PlayMusic();
        ModMusic::SetMusicVolume(75);
        ModMusic::KeepMusicPlaying();
        ModMusic::StopMusic();
        EXPECT_THAT(Calls, IsEmpty());
        EXPECT_THAT(LogLines(), IsEmpty());
        // Closes the round before the next InitMusic, also after a set-up that got only part of
        // the way.
        ModMusic::ShutDownMusic();
    }
}

TEST_F(Music, AfterARunWithMusicOnARunWithItOffPlaysNothing) {
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\title.mid");
    ModMusic::PlayMusic();
    ModMusic::ShutDownMusic();
    MarkLog();
    ClearCalls();
    // The piece outlives the shut-down while the performance is null, so these calls have to stop
    // because music is off. Testing the piece for null would not hold them back.
    ModMusic::LoadMusic("music\\Cave.mid");
    ModMusic::PlayMusic();
    ModMusic::KeepMusicPlaying();
    EXPECT_THAT(Calls, IsEmpty());
    EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(Music, TheVolumeIsComputedInSixteenBits) {
    ModMusic::InitMusic();
    struct Case {
        int16_t volume;
        std::string set;
    };
    // Volume times 42 minus 3000: 75 gives 3150 - 3000 = 150, 0 gives -3000, and -10 gives -420 -
    // 3000 = -3420. Negative volumes are not clamped.
    for (const Case& c : {Case{75, "music volume 150"}, Case{0, "music volume -3000"},
                          Case{-10, "music volume -3420"}}) {
        ClearCalls();
        ModMusic::SetMusicVolume(c.volume);
        EXPECT_THAT(Calls, ElementsAre(c.set));
    }
    // 800 x 42 does not fit in 16 bits: the caller gets the overflow.
    try {
        // The largest volume whose product fits is 780, with 780 x 42 = 32760; 781 gives 32802,
        // past the limit of 32767.
        ModMusic::SetMusicVolume(800);
        // Without this line a call that returned normally would pass the test unnoticed.
        ADD_FAILURE() << "no overflow";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), rt::kOverflow);
    }
    // Calls still holds the -3420 of the last case, so the test rules out the overflowing value
    // and doesn't expect an empty list.
    EXPECT_THAT(Calls, Not(Contains("music volume 33600")));
}

}  // namespace
}  // namespace audiotest
