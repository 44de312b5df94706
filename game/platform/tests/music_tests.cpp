#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "game/platform/audio_device.h"
#include "game/platform/dx7.h"
#include "game/platform/fluid_synthesiser.h"
#include "game/platform/midi_file.h"
#include "game/platform/music_recording.h"
#include "game/platform/tests/midi_builder.h"
#include "game/platform/tests/wave_builder.h"
#include "runtime/tests/error_number.h"

namespace {

using rt::testing::ErrorNumberOf;

dx7::MidiSong Parse(const std::string& bytes) {
    return dx7::ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(MidiFile, LengthInTicksOf768AndSecondsFromTheTempo) {
    struct Case {
        int division;
        uint32_t tempo;
        int notes;
        uint32_t noteTicks;
        int64_t ticks;
        double seconds;
    };
    // The length in ticks is notes times noteTicks times 768 over the division. For the third row
    // that is 4 * 480 * 768 / 480 = 3072, or four beats, which last 2 seconds at 120 beats per
    // minute.
    for (const Case& c : {Case{768, 500000, 192, 768, 147456, 96.0},  // 120 beats per minute
                          Case{96, 500000, 192, 96, 147456, 96.0},    // rescaled to 768
                          Case{480, 0, 4, 480, 3072, 2.0},            // no tempo: 120
                          Case{768, 1000000, 2, 768, 1536, 2.0}}) {   // 60 beats per minute
        const dx7::MidiSong song = Parse(MakeMidi(c.division, c.tempo, c.notes, c.noteTicks));
        EXPECT_EQ(song.lengthTicks, c.ticks) << c.division << " " << c.tempo;
        EXPECT_DOUBLE_EQ(song.lengthSeconds, c.seconds) << c.division << " " << c.tempo;
        // A note gives two events, on and off, and one further event is there whether or not the
        // file sets a tempo, so 192 notes make 385.
        EXPECT_EQ(song.events.size(), 1u + 2u * c.notes);
    }
    const dx7::MidiSong slow = Parse(MakeMidi(768, 1000000, 1, 768));
    EXPECT_DOUBLE_EQ(slow.TempoAt(0), 60.0);
    EXPECT_DOUBLE_EQ(slow.SecondsAt(768), 1.0);
    EXPECT_DOUBLE_EQ(Parse(MakeMidi(768, 0, 1, 768)).TempoAt(0), 120.0);
}

TEST(MidiFile, BrokenFilesKeepWhatWasReadOrAreRefused) {
    // Ten notes make twenty note events. Losing two bytes breaks only the last of them, and the
    // nineteen before it must survive instead of the whole file being refused.
    std::string cut = MakeMidi(768, 500000, 10, 768, false);
    cut.resize(cut.size() - 2);  // the last note-off breaks off
    const dx7::MidiSong song = Parse(cut);
    EXPECT_EQ(song.events.size(), 1u + 19u);

    // A MIDI file may come wrapped in a RIFF container of form RMID. The outer size counts what
    // follows it: 4 bytes of form, 4 of chunk name and 4 of chunk size, hence 12 more than the
    // inner file.
    std::string rmid = "RIFF";
    const std::string inner = MakeMidi(768, 500000, 1, 768);
    Put32(rmid, static_cast<uint32_t>(inner.size() + 12));
    rmid += "RMIDdata";
    Put32(rmid, static_cast<uint32_t>(inner.size()));
    EXPECT_EQ(Parse(rmid + inner).lengthTicks, 768);

    std::string smpte = MakeMidi(768, 0, 1, 768);
    // Byte 12 is the high byte of the division. Its top bit switches from ticks per quarter note
    // to SMPTE time, which is refused as unsupported rather than as broken.
    smpte[12] = static_cast<char>(0xE7);
    std::string badHeader = MakeMidi(768, 0, 1, 768);
    // Byte 7 is the low byte of the header chunk's length, normally 6; a length of 2 has no room
    // for the track count and division.
    badHeader[7] = 2;
    std::string noDivision = MakeMidi(0, 0, 1, 768);
    struct Case {
        std::string bytes;
        int32_t code;
    };
    for (const Case& c :
         {Case{"", dx7::DMUS_E_UNSUPPORTED_STREAM},
          Case{MakeWave(1, 22050, 8, 100), dx7::DMUS_E_UNSUPPORTED_STREAM},
          Case{smpte, dx7::DMUS_E_UNSUPPORTED_STREAM}, Case{badHeader, dx7::DMUS_E_INVALIDFILE},
          Case{noDivision, dx7::DMUS_E_INVALIDFILE}}) {
        EXPECT_EQ(ErrorNumberOf([&] { Parse(c.bytes); }), c.code) << c.bytes.size();
    }
}

class MusicTest : public ::testing::Test {
  protected:
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        WriteFile(path, bytes);
        return path;
    }
    // A performance set up as the game sets up both of its own.
    std::shared_ptr<dx7::DirectMusicPerformance> Performance() {
        auto p = dx7::CreateDirectX7()->DirectMusicPerformanceCreate();
        p->Init(nullptr, nullptr);
        p->SetPort(-1, 80);
        p->SetMasterAutoDownload(true);
        return p;
    }
    // Gives up after ms / 5 sleeps of at least 5 ms, so the real wait can run over ms. The
    // condition is asked once more at the end, even after it has answered true, so it must stay
    // true once reached.
    static bool WaitUntil(const std::function<bool()>& done, int ms) {
        for (int i = 0; i < ms / 5 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    }
    QTemporaryDir dir;
    std::shared_ptr<dx7::DirectMusicLoader> loader =
        dx7::CreateDirectX7()->DirectMusicLoaderCreate();
};

TEST_F(MusicTest, TheProbeMeasuresAPieceWithoutPlayingIt) {
    auto probe = Performance();
    auto piece = loader->LoadSegment(File("long.mid", MakeMidi(768, 500000, 192, 768)));
    const int32_t t = probe->GetMusicTime();
    probe->PlaySegment(*piece, 0, t + 2000);
    const double tempo = probe->GetTempo(t + 2000);
    const double seconds = piece->GetLength() / 768.0 * 60.0 / tempo;
    probe->Stop(piece.get(), nullptr, 0, 0);
    piece->SetStandardMidiFile();
    EXPECT_EQ(piece->GetLength(), 147456);
    EXPECT_DOUBLE_EQ(tempo, 120.0);
    EXPECT_DOUBLE_EQ(seconds, 96.0);
    EXPECT_FALSE(probe->IsPlaying(piece.get(), nullptr));
    EXPECT_DOUBLE_EQ(probe->GetTempo(t + 2000), 120.0);
}

TEST_F(MusicTest, AScheduledPieceWaitsAndHasItsOwnTempoFromItsStart) {
    auto probe = Performance();
    auto slow = loader->LoadSegment(File("slow.mid", MakeMidi(768, 1000000, 4, 768)));
    const int32_t t = probe->GetMusicTime();
    auto state = probe->PlaySegment(*slow, 0, t + 20000);    // some thirteen seconds ahead
    EXPECT_TRUE(probe->IsPlaying(slow.get(), state.get()));  // cued counts as playing
    // Tempo is looked up by music time, not by what sounds now: the piece's 60 holds from its
    // scheduled start and the default 120 before it. Taking the 120 would halve the 4 seconds
    // worked out below.
    EXPECT_DOUBLE_EQ(probe->GetTempo(t + 20000), 60.0);
    EXPECT_DOUBLE_EQ(probe->GetTempo(t), 120.0);  // before it starts
    EXPECT_DOUBLE_EQ(slow->GetLength() / 768.0 * 60.0 / probe->GetTempo(t + 20000), 4.0);
    probe->Stop(nullptr, nullptr, 0, 0);
    EXPECT_FALSE(probe->IsPlaying(slow.get(), nullptr));
}

TEST_F(MusicTest, APiecePlaysIsHeardEndsAndRestarts) {
    const std::string out = dir.filePath("out.raw").toStdString();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        auto music = Performance();
        music->SetMasterVolume(150);
        // Two eighth notes at 120 beats per minute: half a second.
        loader->SetSearchDirectory(dir.path().toStdString() + "/");
        File("short.mid", MakeMidi(768, 500000, 2, 384));
        auto piece = loader->LoadSegment("short.mid");
        piece->SetStartPoint(0);
        auto state = music->PlaySegment(*piece, 0, 0);
        EXPECT_TRUE(music->IsPlaying(piece.get(), state.get()));
        EXPECT_TRUE(WaitUntil([&] { return !music->IsPlaying(piece.get(), state.get()); }, 3000));
        // Playing the same segment again gives a new state. The old one must stay finished while
        // the new play runs, or a caller waiting for the first play would also wait for the
        // second.
        auto again = music->PlaySegment(*piece, 0, 0);
        EXPECT_TRUE(music->IsPlaying(piece.get(), again.get()));
        EXPECT_FALSE(music->IsPlaying(piece.get(), state.get()));  // that play is over
        music->Stop(piece.get(), again.get(), 0, 0);
        EXPECT_FALSE(music->IsPlaying(piece.get(), again.get()));
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream raw(out, std::ios::binary);
    int16_t s;
    int loud = 0;
    while (raw.read(reinterpret_cast<char*>(&s), 2))
        loud += std::abs(s) > 1000;
    EXPECT_GT(loud, 1000) << "the piano was not heard";
}

// The device's buffer is larger than the music's step; the music still sees only its own steps,
// so the synthesiser and a recording sound as they were made, sample for sample.
TEST_F(MusicTest, TheMusicIsAskedForInItsOwnStepsWhateverTheDevicesBuffer) {
    using namespace dx7::detail;
    static_assert(AudioDevice::kDeviceFrames % AudioDevice::kStepFrames == 0);
    const std::string out = dir.filePath("out.raw").toStdString();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    struct Steps : MusicSource {
        void MixInto(float* mix, int frames) override {
            sizes.push_back(frames);
            for (int i = 0; i < frames * AudioDevice::kChannels; ++i)
                mix[i] += 0.25f;
        }
        std::vector<int> sizes;  // under the device's lock
    } steps;
    constexpr size_t kStepsABuffer = AudioDevice::kDeviceFrames / AudioDevice::kStepFrames;
    {
        auto device = AudioDevice::Acquire();
        device->AddMusic(&steps);
        EXPECT_TRUE(WaitUntil(
            [&] {
                // The lock is the callback's: between two callbacks, whole buffers were asked.
                std::lock_guard guard(device->Lock());
                EXPECT_EQ(steps.sizes.size() % kStepsABuffer, 0u);
                return steps.sizes.size() >= 4 * kStepsABuffer;
            },
            3000));
        device->RemoveMusic(&steps);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (int frames : steps.sizes)
        EXPECT_EQ(frames, AudioDevice::kStepFrames);
}

// A piece with a recording of its bytes beside it plays the recording, not the synthesiser:
// here a steady level at a quarter of full scale stands in for the piano, which would never
// hold one level. The piece ends where the recording says.
TEST_F(MusicTest, APieceWithItsRecordingBesideItPlaysTheRecording) {
    using namespace dx7::detail;
    const std::string out = dir.filePath("out.raw").toStdString();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    const std::string midi = MakeMidi(768, 500000, 40, 768);  // twenty seconds of piano
    const std::string piece = File("long.mid", midi);
    RenderedPiece steady;
    steady.frames.assign(2 * 22050, 0.25f);  // two seconds at the device's rate
    steady.endFrame = 11264;
    // Both hashes must match for the recording to open: one ties it to these MIDI bytes, the other
    // to the synthesiser at this rate.
    File("long.mid.wav", EncodeRecording(steady, AudioDevice::kRate, Fnv1a64(midi),
                                         Fnv1a64(FluidSynthesiser::Identity(AudioDevice::kRate))));
    {
        auto music = Performance();
        auto segment = loader->LoadSegment(piece);
        const auto started = std::chrono::steady_clock::now();
        auto state = music->PlaySegment(*segment, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return !music->IsPlaying(segment.get(), state.get()); }, 3000))
            << "the recording's end, at a quarter of a second, ends the piece";
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        // The piece counts as ended at endFrame, but the recording's later frames still sound.
        // This wait lets them reach the output before the performance is destroyed.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The mix's own level and limiter scale the level, but it stays one level.
    std::ifstream raw(out, std::ios::binary);
    // Counts samples by magnitude, so a steady recording gives one tall column where a piano would
    // spread over many. Magnitudes up to 100 are left out as near silence.
    std::map<int, int> levels;
    int16_t s;
    while (raw.read(reinterpret_cast<char*>(&s), 2))
        if (std::abs(s) > 100) ++levels[std::abs(s)];
    int held = 0, level = 0, sounding = 0;
    // Finds the commonest magnitude. The map runs upwards and the comparison is strict, so on a
    // tie the lower level stays.
    for (const auto& [l, n] : levels) {
        sounding += n;
        if (n > held) held = n, level = l;
    }
    int atLevel = 0;
    for (int l = level - 2; l <= level + 2; ++l)
        atLevel += levels.count(l) ? levels[l] : 0;
    EXPECT_GT(level, 4000) << "the recording was not heard";
    // The recording holds 2 * 22050 = 44100 samples over both channels, so this asks for about
    // nine tenths of them. Sound cut off at endFrame would give only 2 * 11264 = 22528.
    EXPECT_GT(atLevel, 40000) << "the recording was not heard whole";
    EXPECT_LT(sounding - atLevel, 200) << "something else sounded";
}

// A recording refused when the piece first plays is told once, with its reason, and the
// piece is synthesised; a piece over 16 MB is refused unread, saying how large it is.
TEST_F(MusicTest, ARefusedRecordingOrPieceSaysWhy) {
    using namespace dx7::detail;
    const std::string midi = MakeMidi(768, 500000, 2, 768);
    const std::string piece = File("p.mid", midi);
    RenderedPiece steady;
    steady.frames.assign(2 * 22050, 0.25f);
    steady.endFrame = 22050;
    std::string damaged = EncodeRecording(steady, AudioDevice::kRate, Fnv1a64(midi),
                                          Fnv1a64(FluidSynthesiser::Identity(AudioDevice::kRate)));
    damaged[damaged.size() - 10] ^= 0x10;
    const std::string recording = File("p.mid.wav", damaged);
    {
        auto music = Performance();
        auto segment = loader->LoadSegment(piece);
        auto state = music->PlaySegment(*segment, 0, 0);
        EXPECT_EQ(segment->TakeNotice(),
                  "The recording " + recording + " is not played: its samples fail their check");
        EXPECT_EQ(segment->TakeNotice(), "") << "told once";
        EXPECT_TRUE(music->IsPlaying(segment.get(), state.get())) << "synthesised";
    }
    const std::string big =
        File("big.mid", midi + std::string((16u << 20) + 1 - midi.size(), '\0'));
    try {
        loader->LoadSegment(big);
        ADD_FAILURE() << "a piece over 16 MB was loaded";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), dx7::DMUS_E_FAILEDOPEN);
        EXPECT_EQ(e.Description(), "the file is 17 MB, more than the 16 MB it may be");
    }
}

// A recording cut while it plays is given up where the cut is noticed, the notice is told
// once, and the piece goes on from there on the synthesiser, made only then: the steady level
// of the recording, then the piano.
TEST_F(MusicTest, APieceWhoseRecordingIsCutGoesOnSynthesised) {
    using namespace dx7::detail;
    const std::string out = dir.filePath("out.raw").toStdString();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    const std::string midi = MakeMidi(768, 500000, 40, 768);  // twenty seconds of piano
    const std::string piece = File("long.mid", midi);
    RenderedPiece steady;
    steady.frames.assign(2 * 4 * 22050, 0.25f);  // eight seconds
    steady.endFrame = 2 * 4 * 22050;
    const std::string bytes =
        EncodeRecording(steady, AudioDevice::kRate, Fnv1a64(midi),
                        Fnv1a64(FluidSynthesiser::Identity(AudioDevice::kRate)));
    const std::string recording = File("long.mid.wav", bytes);
    std::vector<std::string> notices;
    {
        auto music = Performance();
        auto segment = loader->LoadSegment(piece);
        auto state = music->PlaySegment(*segment, 0, 0);
        // Cut to its head as a copy over it would: the first blocks, read when it opened,
        // play; the next one read is missing.
        ::truncate(recording.c_str(), static_cast<off_t>(bytes.size() - steady.frames.size()));
        const auto keepUp = [&] {
            music->KeepUp();
            for (std::string n = segment->TakeNotice(); !n.empty(); n = segment->TakeNotice())
                notices.push_back(n);
            return !notices.empty();
        };
        EXPECT_TRUE(WaitUntil(keepUp, 5000));
        WaitUntil([&] { return keepUp() && false; }, 1500);
        EXPECT_TRUE(music->IsPlaying(segment.get(), state.get())) << "the piece goes on";
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "The recording " + recording + " stopped playing: it ends early");
    std::ifstream raw(out, std::ios::binary);
    std::vector<int16_t> left;
    int16_t frame[2];
    while (raw.read(reinterpret_cast<char*>(frame), 4))
        left.push_back(frame[0]);
    // The steady level holds from the start to the cut, then something else sounds.
    size_t first = 0;
    while (first < left.size() && std::abs(left[first]) < 100)
        ++first;
    ASSERT_LT(first, left.size()) << "nothing was heard";
    const int16_t level = left[first + 1000];
    size_t held = first + 1000;
    while (held < left.size() && std::abs(left[held] - level) <= 2)
        ++held;
    const double heldSeconds = static_cast<double>(held - first) / AudioDevice::kRate;
    EXPECT_NEAR(heldSeconds, MusicRecording::kHeadBlocks * MusicRecording::kBlockFrames / 22050.0,
                0.1);
    int piano = 0;
    for (size_t i = held; i < left.size(); ++i)
        piano += std::abs(left[i] - level) > 100;
    EXPECT_GT(piano, AudioDevice::kRate / 4) << "the synthesiser took over";
}

// 50,000 notes struck and released at one moment (a piece of length 0): the audio thread
// sends them a bounded batch per callback, the main thread's questions get their answers
// meanwhile, the synthesiser reports no overflow, and the piece ends.
TEST_F(MusicTest, AThousandsOfNotesAtOneMomentPlayWithoutFloodOrHang) {
    auto music = Performance();
    // A note length of 0 puts the 100,000 note events on tick 0, so the piece has no length but a
    // great deal to send.
    auto piece = loader->LoadSegment(File("dense.mid", MakeMidi(768, 0, 50000, 0)));
    EXPECT_EQ(piece->GetLength(), 0);
    // FluidSynth reports a full event queue on stderr with the word Ringbuffer, so capturing has
    // to begin before the play does.
    testing::internal::CaptureStderr();
    auto state = music->PlaySegment(*piece, 0, 0);
    int questions = 0;
    const bool ended = WaitUntil(
        [&] {
            ++questions;
            return !music->IsPlaying(piece.get(), state.get());
        },
        20000);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_GT(questions, 1);
    EXPECT_EQ(errors.find("Ringbuffer"), std::string::npos) << errors.substr(0, 500);
}

TEST_F(MusicTest, APausedPieceHoldsItsPlaceUntilUnpaused) {
    auto music = Performance();
    auto piece = loader->LoadSegment(File("half.mid", MakeMidi(768, 500000, 2, 384)));
    auto state = music->PlaySegment(*piece, 0, 0);
    // The pause comes right after the start, with nearly all of the half second left. If the
    // music's clock ran on regardless, the piece would be over by the check below.
    music->SetPaused(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // twice the piece's length
    EXPECT_TRUE(music->IsPlaying(piece.get(), state.get()));
    music->SetPaused(false);
    EXPECT_TRUE(WaitUntil([&] { return !music->IsPlaying(piece.get(), state.get()); }, 3000));
}

TEST_F(MusicTest, FailuresGiveTheirCodes) {
    EXPECT_EQ(ErrorNumberOf([&] { loader->LoadSegment(dir.filePath("none.mid").toStdString()); }),
              dx7::DMUS_E_FAILEDOPEN);
    // RIFF opens both wrapped MIDI and wave files, so the form after the size decides. This file
    // can be opened, hence a different code from the missing one above.
    EXPECT_EQ(ErrorNumberOf([&] { loader->LoadSegment(File("x.mid", "RIFF....WAVEfmt ")); }),
              dx7::DMUS_E_UNSUPPORTED_STREAM);
    auto fresh = dx7::CreateDirectX7()->DirectMusicPerformanceCreate();
    EXPECT_EQ(ErrorNumberOf([&] { fresh->GetMusicTime(); }), dx7::DMUS_E_NOT_INIT);
    auto p = Performance();
    EXPECT_EQ(ErrorNumberOf([&] { p->SetPort(3, 80); }), dx7::DMUS_E_CANNOT_OPEN_PORT);
    auto piece = loader->LoadSegment(File("y.mid", MakeMidi(768, 0, 1, 768)));
    // The piece is a single note of 768 ticks, so a start at 5000 lies beyond its end.
    EXPECT_EQ(ErrorNumberOf([&] { piece->SetStartPoint(5000); }), dx7::DMUS_E_FAIL);
}

}  // namespace
