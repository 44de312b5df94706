#include "game/platform/music_recording.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#include "game/platform/audio_device.h"
#include "game/platform/fluid_synthesiser.h"
#include "game/platform/midi_sequencer.h"
#include "game/platform/music_ahead.h"
#include "game/platform/tests/midi_builder.h"

namespace {

using namespace dx7::detail;

constexpr int kRate = AudioDevice::kRate;

std::shared_ptr<const dx7::MidiSong> Song(const std::string& bytes) {
    return std::make_shared<const dx7::MidiSong>(
        dx7::ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// What the callbacks got, and in which one the end was reported.
struct Heard {
    std::vector<float> frames;
    int endedAt = -1;
};

// The piece played live from a fresh synthesiser, as the performance plays it.
Heard Live(const std::shared_ptr<const dx7::MidiSong>& song, int callbacks, int frames,
           int64_t delay, float gain) {
    FluidSynthesiser synth(kRate);
    MidiSequencer sequencer(kRate);
    MusicAhead ahead(4);
    sequencer.Start(synth.Target(), song, 0, delay);
    Heard h;
    h.frames.assign(static_cast<size_t>(callbacks) * frames * 2, 0.0f);
    for (int c = 0; c < callbacks; ++c)
        if (ahead.MixInto(sequencer, synth.Target(), h.frames.data() + c * frames * 2, frames,
                          gain))
            h.endedAt = c;
    return h;
}

Heard Played(std::shared_ptr<const MusicRecording> recording, int callbacks, int frames,
             int64_t delay, float gain) {
    RecordingPlayer player;
    player.Start(std::move(recording), delay);
    Heard h;
    h.frames.assign(static_cast<size_t>(callbacks) * frames * 2, 0.0f);
    for (int c = 0; c < callbacks; ++c)
        if (player.MixInto(h.frames.data() + c * frames * 2, frames, gain)) h.endedAt = c;
    return h;
}

class MusicRecordingTest : public ::testing::Test {
  protected:
    std::string Path(const char* name) { return dir.filePath(name).toStdString(); }
    QTemporaryDir dir;
    // Three quarter notes at 120 beats per minute: 1.5 s, then the piano's release.
    const std::string midi = MakeMidi(768, 500000, 3, 768);
    const uint64_t pieceHash = Fnv1a64(midi);
    const uint64_t synthHash = Fnv1a64(FluidSynthesiser::Identity(kRate));
};

// Played back in callbacks of any size, after any delay and at any volume, a recording gives
// what the synthesiser gives, to within the rounding to 16 bits, and reports the end in the
// same callback; past the end it goes on with the release, then falls silent.
TEST_F(MusicRecordingTest, ARecordingPlaysBackWhatTheSynthesiserMakes) {
    const RenderedPiece rendered = RenderPiece(Song(midi), kRate);
    EXPECT_EQ(rendered.endFrame, (66150 / 1024 + 1) * 1024);  // the callback holding 1.5 s
    EXPECT_GT(rendered.frames.size(), static_cast<size_t>(rendered.endFrame + kRate / 10))
        << "the release after the last note is part of the recording";
    WriteFile(Path("p.mid.wav"), EncodeRecording(rendered, kRate, pieceHash, synthHash));
    const auto recording = MusicRecording::Open(Path("p.mid.wav"), pieceHash, synthHash, kRate);
    ASSERT_TRUE(recording);

    float loudest = 0;
    for (const float x : rendered.frames)
        loudest = std::max(loudest, std::abs(x));
    ASSERT_GT(loudest, 0.05f) << "the piano sounds";
    struct Case {
        int frames;
        int64_t delay;
        float gain;
    };
    for (const Case c : {Case{1024, 0, 1.0f}, Case{1024, 3000, 0.25f}, Case{441, 0, 1.0f}}) {
        const int callbacks = static_cast<int>(rendered.frames.size() / c.frames) + 10;
        const Heard live = Live(Song(midi), callbacks, c.frames, c.delay, c.gain);
        const Heard back = Played(recording, callbacks, c.frames, c.delay, c.gain);
        ASSERT_EQ(live.frames.size(), back.frames.size());
        float worst = 0;
        for (size_t i = 0; i < live.frames.size(); ++i)
            worst = std::max(worst, std::abs(live.frames[i] - back.frames[i]));
        // The rounding to 16 bits over the recording's range, which is at least +-1, and
        // doubled: at most a step.
        EXPECT_LE(worst, c.gain * std::max(1.0f, loudest) / 32767 + 1e-7f)
            << c.frames << " " << c.delay;
        EXPECT_GE(live.endedAt, 0);
        if (c.frames == 1024) {
            EXPECT_EQ(back.endedAt, live.endedAt) << c.delay;
        }
        // In other callbacks the end falls in the same one or the one before.
        EXPECT_LE(std::abs(back.endedAt - live.endedAt), 1) << c.frames;
        EXPECT_EQ(back.frames.back(), 0.0f);
    }
}

// Only a whole recording made of these bytes, by this synthesiser, at this rate is played.
TEST_F(MusicRecordingTest, ARecordingThatIsNotWholeOrNotOfThisPieceIsNotUsed) {
    RenderedPiece piece;
    piece.frames.assign(2 * 5000, 0.5f);
    piece.endFrame = 4096;
    const std::string good = EncodeRecording(piece, kRate, pieceHash, synthHash);
    WriteFile(Path("good.wav"), good);
    ASSERT_TRUE(MusicRecording::Open(Path("good.wav"), pieceHash, synthHash, kRate));

    std::string longer = good + "xxxx", badScale = good, endPast = good;
    for (int i = 0x44; i < 0x48; ++i)
        badScale[i] = '\xFF';
    endPast[0x3E] = '\x01';
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t piece, synth;
        int rate;
    };
    for (const Case& c : {
             Case{"another piece", good, pieceHash + 1, synthHash, kRate},
             Case{"another synthesiser", good, pieceHash, synthHash ^ 1, kRate},
             Case{"another rate", good, pieceHash, synthHash, 48000},
             Case{"cut short", good.substr(0, good.size() - 2), pieceHash, synthHash, kRate},
             Case{"only the header", good.substr(0, 84), pieceHash, synthHash, kRate},
             Case{"bytes after the data", longer, pieceHash, synthHash, kRate},
             Case{"empty", "", pieceHash, synthHash, kRate},
             Case{"not a number for its scale", badScale, pieceHash, synthHash, kRate},
             Case{"an end past its frames", endPast, pieceHash, synthHash, kRate},
         }) {
        WriteFile(Path("bad.wav"), c.bytes);
        EXPECT_FALSE(MusicRecording::Open(Path("bad.wav"), c.piece, c.synth, c.rate)) << c.what;
    }
    ::mkdir(Path("folder.wav").c_str(), 0700);
    EXPECT_FALSE(MusicRecording::Open(Path("folder.wav"), pieceHash, synthHash, kRate));
    EXPECT_FALSE(MusicRecording::Open(Path("none.wav"), pieceHash, synthHash, kRate));
}

}  // namespace
