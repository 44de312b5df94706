// Sound sets, buffers and playing, checked through the log and a recording platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/audio/mod_sound.h"
#include "game/audio/sound_state.h"
#include "game/audio/tests/audio_test_support.h"
#include "game/log/mod_log.h"
#include "game/state/game_state.h"
#include "runtime/error.h"
#include "runtime/textfile.h"

namespace audiotest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A name's place in the list is its slot number, counted from 1, because slot 0 belongs to the
// title sound: PlaySound with 3 plays fruit.wav.
const std::vector<std::string> kFourNames = {"tick.wav", "exit.wav", "fruit.wav", "start.wav"};

// The log expected when a whole set of buffers is made. The count leaves out buffer 0, so
// BufferLines(0) still has 9 lines and BufferLines(4) has 8 + 2 x 4 + 1 = 17. The closing success
// line comes last, which lets a failure test pop it and append its own ending.
std::vector<std::string> BufferLines(int count) {
    std::vector<std::string> lines = {"Creating DirectSound Buffers...",
                                      "    Info: Buffers set to:",
                                      "          1 Channel (Mono)",
                                      "          8 Bit",
                                      "          22Hz",
                                      "          PCM Format",
                                      "    Creating Buffer 0",
                                      "    Buffer Created Successfully"};
    for (int i = 1; i <= count; ++i) {
        lines.push_back("    Creating Buffer " + std::to_string(i));
        lines.push_back("    Buffer Created Successfully");
    }
    lines.push_back("    ALL BUFFERS CREATED SUCCESSFULLY");
    return lines;
}

// The four lines about the DirectSound object come before those of the buffers, so InitLines(4)
// has 4 + 17 = 21 lines.
std::vector<std::string> InitLines(int count) {
    std::vector<std::string> lines = {"Initializing DirectSound", "    Creating DirectSound",
                                      "    DirectSound Created Successfully",
                                      "    DirectSound Cooperative level set"};
    for (auto& l : BufferLines(count))
        lines.push_back(l);
    return lines;
}

// These lines do not depend on what set-up achieved: the failure tests expect the same seven even
// when no buffer was made.
const std::vector<std::string> kShutDownLines = {"DirectSound Shutdown",
                                                 "    Process: Stopping Sound",
                                                 "    Result: All Buffers Stopped",
                                                 "    Process: Clearing Buffers",
                                                 "    Result: DirectSound Buffers Cleared",
                                                 "    Process: Destroying DirectSound",
                                                 "    Result: DirectSound Destroyed"};

using Sound = AudioTest;

TEST_F(Sound, SetUpAndShutDownWriteEveryLineInOrder) {
    MakeSoundSet(kFourNames);
    ModSound::InitSound();
    EXPECT_THAT(LogLines(), ElementsAreArray(InitLines(4)));
    EXPECT_TRUE(ModSound::SoundEnabled());
    EXPECT_EQ(ModSound::State::SoundCount, 4);
    // The order matters: the object is created and its cooperative level set before the first
    // buffer, and the title sound, which lies outside the set folder, is loaded ahead of the
    // names.
    EXPECT_THAT(Calls, ElementsAre("create DirectSound \"\"", "sound cooperative 2",
                                   "create sound/gamestart.wav", "create sound/Dirt/tick.wav",
                                   "create sound/Dirt/exit.wav", "create sound/Dirt/fruit.wav",
                                   "create sound/Dirt/start.wav"));
    // Every buffer: static with frequency, pan and volume control; 22050 Hz 8-bit mono PCM.
    EXPECT_EQ(LastDesc.lFlags, 226);
    EXPECT_EQ(LastDesc.lBufferBytes, 0);
    EXPECT_EQ(LastFormat.nFormatTag, 1);
    EXPECT_EQ(LastFormat.nChannels, 1);
    EXPECT_EQ(LastFormat.lSamplesPerSec, 22050);
    EXPECT_EQ(LastFormat.nBitsPerSample, 8);
    // One channel of 8 bits is 1 byte a sample, so the average rate below is 22050 x 1 bytes a
    // second.
    EXPECT_EQ(LastFormat.nBlockAlign, 1);
    EXPECT_EQ(LastFormat.lAvgBytesPerSec, 22050);
    EXPECT_EQ(LastFormat.nSize, 0);

    // From the mark on, LogLines returns only what the shut-down writes.
    MarkLog();
    ModSound::ShutDownSound();
    EXPECT_THAT(LogLines(), ElementsAreArray(kShutDownLines));
    EXPECT_FALSE(ModSound::SoundEnabled());
    EXPECT_EQ(ModSound::State::DSound, nullptr);
}

TEST_F(Sound, SevenNamesMakeEightBuffersThatShutDownStopsAndReleases) {
    MakeSoundSet({"1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav", "7.wav"});
    ModSound::InitSound();
    ASSERT_EQ(ModSound::State::SoundBuffers.size(), 8u);
    ClearCalls();
    ModSound::ShutDownSound();
    std::vector<std::string> expected;
    std::vector<std::string> names = {"sound/gamestart.wav"};
    for (int i = 1; i <= 7; ++i)
        names.push_back("sound/Dirt/" + std::to_string(i) + ".wav");
    // Shut-down works in two passes: it stops and rewinds the buffers one after another, and only
    // then releases them. With eight buffers that is 16 calls followed by 8 releases, and
    // releasing inside the first pass would change the order.
    for (auto& n : names) {
        expected.push_back("stop " + n);
        expected.push_back("rewind " + n + " 0");
    }
    for (auto& n : names)
        expected.push_back("release " + n);
    EXPECT_THAT(Calls, ElementsAreArray(expected));
    // Whatever slots the table still has must be null, so that no buffer is held after its
    // release.
    for (auto& b : ModSound::State::SoundBuffers)
        EXPECT_EQ(b, nullptr);
}

TEST_F(Sound, ZeroNamesLoadOnlyTheTitleSoundAndTheOthersStaySilent) {
    MakeSoundSet({});
    ModSound::InitSound();
    EXPECT_THAT(LogLines(), ElementsAreArray(InitLines(0)));
    // The title sound does not come from Sound.dat, so slot 0 exists even with an empty list. The
    // numbers 1 to 4 played below then lie past the end of the table.
    ASSERT_EQ(ModSound::State::SoundBuffers.size(), 1u);
    MarkLog();
    ClearCalls();
    for (int16_t s = 1; s <= 4; ++s)
        ModSound::PlaySound(false, s);
    EXPECT_THAT(Calls, IsEmpty());
    EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(Sound, TheSetFolderIsTheLevelsSetOrDirtAndMatchesWithoutRegardToCase) {
    MakeSoundSet({"a.wav"}, {"Dirt", "Ice"});
    struct Case {
        std::string set, loadedFrom;
    };
    // An empty set name falls back to Dirt. The other two differ from the folder only in case, and
    // the recorded path must carry the folder's own spelling: "ice" loads from sound/Ice.
    for (const Case& c : {Case{"", "sound/Dirt/a.wav"}, Case{"ice", "sound/Ice/a.wav"},
                          Case{"DIRT", "sound/Dirt/a.wav"}}) {
        GameState::SoundSet = c.set;
        ModSound::InitSound();
        // With one name in the list, the last recorded call is the load of a.wav. It has to be
        // checked before the shut-down, which records stop and release calls after it.
        EXPECT_EQ(Calls.back(), "create " + c.loadedFrom) << "set \"" << c.set << "\"";
        ModSound::ShutDownSound();
    }
}

TEST_F(Sound, AMissingWaveFileStopsTheSetThereAndLaterSlotsKeepTheirSounds) {
    MakeSoundSet(kFourNames, {"Dirt", "Ice"});
    std::filesystem::remove(folder_ / "sound/Ice/exit.wav");
    ModSound::InitSound();
    GameState::SoundSet = "Ice";
    MarkLog();
    ClearCalls();
    // Called on its own while sound is on and the Dirt buffers are loaded, so the Ice set replaces
    // them slot by slot until exit.wav fails.
    ModSound::CreateSoundBuffers();

    // One named buffer succeeds, then the success line gives way to the failure at slot 2. Slots 3
    // and 4 are not tried and so leave no lines.
    std::vector<std::string> expected = BufferLines(1);
    expected.pop_back();
    expected.push_back("    Creating Buffer 2");
    expected.push_back("    ERROR: Could not create buffers");
    expected.push_back("    DirectSound: " + ModLog::DSoundError(rt::kFileNotFound));
    EXPECT_THAT(LogLines(), ElementsAreArray(expected));

    // Playing each slot shows what it now holds: 0 the title sound, 1 the new Ice sound, 2
    // nothing, 3 and 4 the Dirt sounds from before.
    ClearCalls();
    for (int16_t s = 0; s <= 4; ++s)
        ModSound::PlaySound(false, s);
    EXPECT_THAT(Calls, ElementsAre("stop sound/gamestart.wav", "rewind sound/gamestart.wav 0",
                                   "play sound/gamestart.wav 0", "stop sound/Ice/tick.wav",
                                   "rewind sound/Ice/tick.wav 0", "play sound/Ice/tick.wav 0",
                                   // slot 2 is empty: silent
                                   "stop sound/Dirt/fruit.wav", "rewind sound/Dirt/fruit.wav 0",
                                   "play sound/Dirt/fruit.wav 0", "stop sound/Dirt/start.wav",
                                   "rewind sound/Dirt/start.wav 0", "play sound/Dirt/start.wav 0"));
}

TEST_F(Sound, ASetNameOrSoundDatNameThatLeavesTheSoundFolderIsAMissingFile) {
    MakeSoundSet({"a.wav"});
    // What such names would reach if they were followed.
    WriteWav(folder_ / "a.wav", 100);
    // If ".." were followed, sound/../a.wav would be the file in the test folder, and "../.."
    // would reach this one in its parent. Because both exist, a followed name would show up as a
    // successful create instead of a missing file.
    WriteWav(folder_.parent_path() / "a.wav", 100);
    ModSound::InitSound();
    struct Case {
        std::string set, name;
    };
    // The first six cases vary the set and keep an ordinary file name; the last five keep the set
    // Dirt and vary the name in Sound.dat. Both kinds of slash, absolute paths and a bare dot are
    // covered.
    const Case cases[] = {{"..", "a.wav"},         {"../..", "a.wav"},      {"Dirt/..", "a.wav"},
                          {"..\\..", "a.wav"},     {"/tmp", "a.wav"},       {".", "a.wav"},
                          {"Dirt", "../a.wav"},    {"Dirt", "../../a.wav"}, {"Dirt", "..\\a.wav"},
                          {"Dirt", "/etc/passwd"}, {"Dirt", ".."}};
    for (const Case& c : cases) {
        const std::string& set = c.set;
        rt::WriteWholeFile(folder_ / "Sound.dat", "1\r\n" + c.name + "\r\n");
        GameState::SoundSet = set;
        MarkLog();
        ClearCalls();
        ModSound::CreateSoundBuffers();
        // Only the create calls are compared, so other calls made while old buffers are replaced
        // do not matter.
        std::vector<std::string> creates;
        for (auto& call : Calls)
            if (call.rfind("create", 0) == 0) creates.push_back(call);
        // The title sound alone is created, so the name is turned down before the platform is
        // asked to open anything.
        EXPECT_THAT(creates, ElementsAre("create sound/gamestart.wav")) << set << " " << c.name;
        const auto lines = LogLines();
        ASSERT_GE(lines.size(), 3u);
        // The failure falls on slot 1, the only name listed, and ends with the same lines as a
        // wave file that is not there.
        EXPECT_EQ(lines[lines.size() - 3], "    Creating Buffer 1");
        EXPECT_EQ(lines[lines.size() - 2], "    ERROR: Could not create buffers");
    }
}

TEST_F(Sound, ReplayingASoundRestartsItFromTheStart) {
    MakeSoundSet(kFourNames);
    ModSound::InitSound();
    ClearCalls();
    ModSound::PlaySound(false, 3);
    ModSound::PlaySound(false, 3);
    ModSound::PlaySound(true, 3);
    // PlaySound stops and rewinds the buffer before playing it. Without the rewind a second call
    // would go on from where the sound had got to.
    const std::vector<std::string> once = {"stop sound/Dirt/fruit.wav",
                                           "rewind sound/Dirt/fruit.wav 0",
                                           "play sound/Dirt/fruit.wav 0"};
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    // The looping call differs only in its play flag, so the last entry is left out and the line
    // ending in 1 is added: 3 + 3 + 2 + 1 = 9 calls in all.
    expected.insert(expected.end(), once.begin(), once.end() - 1);
    expected.push_back("play sound/Dirt/fruit.wav 1");
    EXPECT_THAT(Calls, ElementsAreArray(expected));
}

TEST_F(Sound, PlayingFailuresAndNumbersOutsideTheTableAreIgnoredSilently) {
    MakeSoundSet(kFourNames);
    ModSound::InitSound();
    MarkLog();
    ClearCalls();
    // The recording platform fails the named method with this code. A failed play is not recorded,
    // which is why only its stop and rewind appear below.
    Failures["Play"] = dx7::DSERR_BUFFERLOST;
    ModSound::PlaySound(false, 1);
    // The valid slots are 0 to 4, so -1 and 5 are the nearest numbers outside; 32767 is the
    // largest an int16_t holds.
    ModSound::PlaySound(false, -1);
    ModSound::PlaySound(false, 5);
    ModSound::StopSound(32767);
    EXPECT_THAT(Calls, ElementsAre("stop sound/Dirt/tick.wav", "rewind sound/Dirt/tick.wav 0"));
    EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(Sound, WithSoundOffNothingIsCreatedPlayedOrLogged) {
    MakeSoundSet(kFourNames, {"Dirt", "Ice"});
    // A run with sound on, then one with it off that changes sets and plays every sound.
    ModSound::InitSound();
    // The shut-down turns sound off but leaves the module's statics behind, so the calls below
    // must be stopped by the off state and not by a module that was never set up.
    ModSound::ShutDownSound();
    MarkLog();
    ClearCalls();
    GameState::SoundSet = "Ice";
    ModSound::CreateSoundBuffers();
    for (int16_t s = 0; s <= 4; ++s)
        ModSound::PlaySound(false, s);
    ModSound::StopSound(1);
    EXPECT_THAT(Calls, IsEmpty());
    EXPECT_THAT(LogLines(), IsEmpty());
}

// One way for InitSound to fail, with what must be true afterwards.
struct InitFailure {
    std::string name;
    // Runs after MakeSoundSet and before InitSound, so it can inject a platform failure or replace
    // a Sound.dat that was good until then.
    std::function<void(AudioTest&)> arrange;
    int32_t error;
    // False when creating DirectSound or setting its cooperative level fails. True when only
    // reading Sound.dat fails, because DirectSound is already working by then.
    bool enabledAfter;
};

class SoundInitFailure : public AudioTest, public ::testing::WithParamInterface<InitFailure> {};

// Checks only the end of the log, because the lines before it depend on how far set-up got. The
// shut-down must then write its full log whichever step failed, even where no DirectSound object
// was created.
TEST_P(SoundInitFailure, LogsTwoLinesAndLeavesSoundAsTheFailedStepLeftIt) {
    MakeSoundSet(kFourNames);
    GetParam().arrange(*this);
    ModSound::InitSound();
    const auto lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "    ERROR: Unable to initialize DirectSound");
    EXPECT_EQ(lines.back(), "    DirectSound: " + ModLog::DSoundError(GetParam().error));
    EXPECT_EQ(ModSound::SoundEnabled(), GetParam().enabledAfter);
    // No buffer was made, so the sound events that follow stay silent.
    ClearCalls();
    ModSound::PlaySound(false, 0);
    EXPECT_THAT(Calls, IsEmpty());
    MarkLog();
    ModSound::ShutDownSound();
    EXPECT_THAT(LogLines(), ElementsAreArray(kShutDownLines));
}

// The first two cases fail in DirectSound itself, the other four in reading Sound.dat. A count of
// 3 with two names and an empty file both run past the end of the input; a count of -1 is a
// subscript error, since no table can be sized for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundInitFailure,
    ::testing::Values(
        InitFailure{"NoDriver",
                    [](AudioTest&) { Failures["DirectSoundCreate"] = dx7::DSERR_NODRIVER; },
                    dx7::DSERR_NODRIVER, false},
        InitFailure{"CooperativeLevel",
                    [](AudioTest&) { Failures["SetCooperativeLevel"] = dx7::Code(0x8878000A); },
                    dx7::Code(0x8878000A), false},
        InitFailure{"SoundDatMissing",
                    [](AudioTest& test) { std::filesystem::remove(test.Folder() / "Sound.dat"); },
                    rt::kFileNotFound, true},
        InitFailure{
            "SoundDatShort",
            [](AudioTest& test) { WriteText(test.Folder() / "Sound.dat", "3\r\na\r\nb\r\n"); },
            rt::kInputPastEnd, true},
        InitFailure{"SoundDatEmpty",
                    [](AudioTest& test) { WriteText(test.Folder() / "Sound.dat", ""); },
                    rt::kInputPastEnd, true},
        InitFailure{"NegativeCount",
                    [](AudioTest& test) { WriteText(test.Folder() / "Sound.dat", "-1\r\n"); },
                    rt::kSubscriptRange, true}),
    [](const auto& tested) { return tested.param.name; });

TEST_F(Sound, TheCountIsTheLeadingNumberRoundedHalfToEven) {
    struct Case {
        std::string line;
        int16_t count;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Text after the number is
    // ignored, and a line without a leading number counts as 0.
    for (const Case& c : {Case{"4", 4}, Case{"  2 names", 2}, Case{"2.5", 2}, Case{"3.5", 4},
                          Case{"none", 0}, Case{"", 0}}) {
        // Five names follow each count, more than the largest count of 4 needs, so no case runs
        // out of input.
        WriteText(folder_ / "Sound.dat", c.line + "\r\na\r\nb\r\nc\r\nd\r\ne\r\n");
        EXPECT_EQ(ModSound::ReadSoundList(), c.count) << c.line;
        // One entry more than the count, because index 0 stays empty to keep the names in step
        // with the buffer slots.
        EXPECT_EQ(ModSound::State::SoundFileNames.size(), static_cast<size_t>(c.count) + 1);
    }
    // The three line ends differ on purpose: LF, CR LF and a lone CR each end a line. The third
    // name lies beyond the count of 2 and is not read, while spaces and capitals in the names are
    // kept.
    WriteText(folder_ / "Sound.dat", "2\nfirst name.wav\r\nsecond.WAV\rignored\r\n");
    ASSERT_EQ(ModSound::ReadSoundList(), 2);
    EXPECT_THAT(ModSound::State::SoundFileNames, ElementsAre("", "first name.wav", "second.WAV"));
}

}  // namespace
}  // namespace audiotest
