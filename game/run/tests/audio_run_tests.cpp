// Sound and music through whole game runs: where their set-up and shut-down sit in the log,
// the title piece started by the music check after a skipped intro, and a run with sound
// and music off after one with them on.
#include <algorithm>

#include "game/audio/music_state.h"
#include "game/audio/sound_state.h"
#include "game/audio/tests/expected_audio_log.h"
#include "game/platform/tests/midi_builder.h"
#include "game/platform/tests/wave_builder.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/convert.h"

namespace zvtest {
namespace {

using audiotest::kMusicShutDown;
using audiotest::kSoundShutDown;
// SetUp writes a Sound.dat of four names, so the set-up block expected here is the one for four.
const std::vector<std::string>& kSoundSetUp = audiotest::kSoundSetUpWithFourNames;
const std::vector<std::string> kMusicSetUp =
    audiotest::Joined({audiotest::kMusicSetUp, {"DirectMusic Load Music"}});
// The length of 4 is that of the title.mid SetUp writes: eight quarter notes at half a second
// each. The volume of 75 is set by BeginRun right after the piece is loaded, so the two blocks
// stand together.
const std::vector<std::string> kTitleLoaded = {"    Info: Existing Music was Stopped",
                                               "    Cleared and recreated performance buffer",
                                               "    File Segment Loaded",
                                               "    Info: File Length is 4",
                                               "DirectMusic Volume has changed...",
                                               "    New Volume: 75"};

// Where the block starts in the lines, or the end when it is not there.
size_t Find(const std::vector<std::string>& lines, const std::vector<std::string>& block,
            size_t from = 0) {
    // The bound keeps std::equal inside the lines: with 10 lines and a block of 3, the last start
    // tried is 7. A search from lines.size(), the result of a failed one, fails again, so a chain
    // of searches needs a check on its last result alone.
    for (size_t i = from; i + block.size() <= lines.size(); ++i)
        if (std::equal(block.begin(), block.end(), lines.begin() + static_cast<long>(i))) return i;
    return lines.size();
}

// The pointers are tested first because watchers call this before the music is set up, and in runs
// without music. It asks about whatever segment is loaded at the moment, so a level's piece counts
// as well.
bool TitlePieceIsPlaying() {
    using namespace ModMusic::State;
    return MusicPerformance && MusicSegment &&
           MusicPerformance->IsPlaying(MusicSegment.get(), MusicSegmentState.get());
}

class AudioRun : public GameRunTest {
  protected:
    // The base SetUp goes first, since it empties and creates the folder these files are written
    // to. Both sets get the same wave data; the tests tell them apart by the set's name in the
    // log.
    void SetUp() override {
        GameRunTest::SetUp();
        WriteFile("Sound.dat", "4\r\ntick.wav\r\nexit.wav\r\nfruit.wav\r\nstart.wav\r\n");
        const std::string wave = MakeWave(1, 22050, 8, 2205);
        WriteFile("sound/gamestart.wav", wave);
        for (const char* set : {"Dirt", "Ice"})
            for (const char* name : {"tick.wav", "exit.wav", "fruit.wav", "start.wav"})
                WriteFile(std::string("sound/") + set + "/" + name, wave);
        // Eight quarter notes at 120 beats per minute: four seconds.
        WriteFile("music/title.mid", MakeMidi(96, 500000, 8, 96));
        // Twice the notes of the title piece, so eight seconds: the length in the log tells which
        // of the two was loaded.
        WriteFile("music/Cave.mid", MakeMidi(96, 500000, 16, 96));
        WriteLevel(1, Level("Ice", "Cave.mid"));
    }
    static levelfile::Level Level(const std::string& soundSet, const std::string& music) {
        levelfile::Level level;
        level.levelName = "Audio Level";
        level.graphicsSet = kGraphicsSet;
        level.soundSet = soundSet;
        level.musicFile = music;
        level.timeLimitMinutes = 5;
        level.floor[levelfile::CellIndex(1, 1)] = 38;  // a start gate
        return level;
    }
};

TEST_F(AudioRun, SoundAndMusicSetUpAfterTheKeyboardAndShutDownAfterItInThatOrder) {
    SetOptions({.sound = true, .music = true, .name = "I Have No Name", .password = ""});
    // There is no SkipIntro here, so the intro plays to its end before the title is clicked. The
    // 300 ms leave time for the level's sounds and music to load.
    ClickTitle().Wait(300).PressEscape();
    Run();
    const std::vector<std::string> log = Log();

    // Each search starts where the one before it ended, which checks the order as well as the
    // presence of the blocks.
    const size_t sound = Find(log, kSoundSetUp);
    const size_t music = Find(log, kMusicSetUp, sound);
    const size_t title = Find(log, kTitleLoaded, music);
    ASSERT_LT(title, log.size());
    EXPECT_EQ(log[title - 1],
              "    Info: File requested was " + Folder().string() + "/music/title.mid")
        << "the title piece is the program's own, below its folder";
    EXPECT_EQ(log[sound - 1], "    Result: DirectInput Aquired");
    // Equality, not just a later position: no line may stand between the sound block and the music
    // block.
    EXPECT_EQ(music, sound + kSoundSetUp.size());

    // The level names another set: its sounds load; its piece loads after them.
    const size_t level = Find(log, {"    Info: SoundFX set to be used is Ice"}, title);
    const size_t levelSounds = Find(log, {"Creating DirectSound Buffers..."}, level);
    // Eight seconds is the length of Cave.mid, so this line can't come from the title piece.
    const size_t levelMusic = Find(log, {"    Info: File Length is 8"}, levelSounds);
    EXPECT_LT(levelMusic, log.size());

    const size_t soundDown = Find(log, kSoundShutDown, levelMusic);
    const size_t musicDown = Find(log, kMusicShutDown, soundDown);
    ASSERT_LT(musicDown, log.size());
    EXPECT_EQ(log[soundDown - 1], "    Result: DirectInput destroyed");
    EXPECT_EQ(musicDown, soundDown + kSoundShutDown.size());
    // The file ends with the music shut-down, then an empty line.
    const std::vector<std::string> file = LogFile();
    // Guards the index below. Without a log file LogFile() is empty, and size() - 2 would wrap
    // round to a huge number.
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[file.size() - 2], "    Process: Destroying DirectMusic");
}

TEST_F(AudioRun, SkippingTheIntroStillStartsTheTitlePieceWithinASecond) {
    SetOptions({.sound = true, .music = true, .name = "I Have No Name", .password = ""});
    // -1 means not seen yet; each time is then written once, at the first pass that sees the
    // state.
    int64_t loopStarted = -1, pieceStarted = -1;
    Watch([&] {
        if (loopStarted < 0 && GameState::GameRunning == rt::kTrue) loopStarted = Clock().Now();
        if (loopStarted >= 0 && pieceStarted < 0 && TitlePieceIsPlaying())
            pieceStarted = Clock().Now();
    });
    // The wait is longer than the second allowed below, so a piece that starts a little late is
    // still recorded and fails with its time rather than as never started.
    SkipIntro().Wait(1200).ClickTitle().PressEscape();
    Run();
    ASSERT_GE(loopStarted, 0);
    ASSERT_GE(pieceStarted, 0) << "the title piece never started";
    EXPECT_LE(pieceStarted - loopStarted, 1000);
}

TEST_F(AudioRun, ARunWithSoundAndMusicOffAfterOneWithThemOnWritesAndPlaysNothing) {
    SetOptions({.sound = true, .music = true, .name = "I Have No Name", .password = ""});
    ClickTitle().Wait(200).PressEscape();
    Run();
    // The first run has to leave buffers behind, or the second would not show that leftovers stay
    // unused.
    ASSERT_FALSE(ModSound::State::SoundBuffers.empty());

    // The second run's level names another set and another piece.
    WriteLevel(1, Level("Dirt", "title.mid"));
    SetOptions({.sound = false, .music = false, .name = "I Have No Name", .password = ""});
    bool played = false;
    // Once true, played stays true, so a piece heard for a single pass is not lost by the end of
    // the run.
    Watch([&] { played = played || TitlePieceIsPlaying(); });
    ClickTitle().Wait(300).PressEscape();
    Run();
    // The start of a run clears the log, so these lines are the second run's alone.
    for (const std::string& line : Log()) {
        EXPECT_EQ(line.find("DirectSound"), std::string::npos) << line;
        EXPECT_EQ(line.find("DirectMusic"), std::string::npos) << line;
        EXPECT_EQ(line.find("Creating Buffer"), std::string::npos) << line;
    }
    EXPECT_FALSE(played);
    EXPECT_EQ(ModSound::State::DSound, nullptr);
}

}  // namespace
}  // namespace zvtest
