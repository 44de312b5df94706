#include "game/platform/music_recording.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <cmath>

#include <fstream>
#include <functional>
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

// Only a whole recording made of these bytes, by this synthesiser, at this rate is played;
// the reason a file is refused is told.
TEST_F(MusicRecordingTest, ARecordingThatIsNotWholeOrNotOfThisPieceIsNotUsed) {
    RenderedPiece piece;
    piece.frames.assign(2 * 5000, 0.5f);
    piece.endFrame = 4096;
    const std::string good = EncodeRecording(piece, kRate, pieceHash, synthHash);
    WriteFile(Path("good.wav"), good);
    ASSERT_TRUE(MusicRecording::Open(Path("good.wav"), pieceHash, synthHash, kRate));

    // The fields after RIFF, fmt and the chunk's head: version, block, piece, synthesiser,
    // end, scale, blocks, the table's hash; then the table, then the data.
    constexpr size_t kFields = 44;
    std::string longer = good + "xxxx", badScale = good, endPast = good, sample = good,
                table = good, version = good;
    for (size_t i = kFields + 32; i < kFields + 36; ++i)
        badScale[i] = '\xFF';
    endPast[kFields + 28] = '\x01';
    sample[good.size() - 3] ^= 1;
    table[kFields + 48 + 3] ^= 1;
    version[kFields] = 1;
    using F = RecordingFault;
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t piece, synth;
        int rate;
        RecordingFault why;
    };
    for (const Case& c : {
             Case{"another piece", good, pieceHash + 1, synthHash, kRate, F::kOtherPiece},
             Case{"another synthesiser", good, pieceHash, synthHash ^ 1, kRate, F::kOtherPiece},
             Case{"another rate", good, pieceHash, synthHash, 48000, F::kNotOurs},
             Case{"cut short", good.substr(0, good.size() - 2), pieceHash, synthHash, kRate,
                  F::kNotOurs},
             Case{"only the header", good.substr(0, 84), pieceHash, synthHash, kRate, F::kNotOurs},
             Case{"bytes after the data", longer, pieceHash, synthHash, kRate, F::kNotOurs},
             Case{"empty", "", pieceHash, synthHash, kRate, F::kNotOurs},
             Case{"not a number for its scale", badScale, pieceHash, synthHash, kRate, F::kNotOurs},
             Case{"an end past its frames", endPast, pieceHash, synthHash, kRate, F::kNotOurs},
             Case{"an older layout", version, pieceHash, synthHash, kRate, F::kNotOurs},
             Case{"a damaged checksum", table, pieceHash, synthHash, kRate, F::kNotOurs},
             Case{"a damaged sample", sample, pieceHash, synthHash, kRate, F::kFailsCheck},
         }) {
        WriteFile(Path("bad.wav"), c.bytes);
        RecordingFault why = F::kNone;
        EXPECT_FALSE(MusicRecording::Open(Path("bad.wav"), c.piece, c.synth, c.rate, &why))
            << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
    RecordingFault why = F::kNone;
    ::mkdir(Path("folder.wav").c_str(), 0700);
    EXPECT_FALSE(MusicRecording::Open(Path("folder.wav"), pieceHash, synthHash, kRate, &why));
    EXPECT_EQ(why, F::kNotRegular);
    EXPECT_FALSE(MusicRecording::Open(Path("none.wav"), pieceHash, synthHash, kRate, &why));
    EXPECT_EQ(why, F::kNone) << "no recording is no fault";
}

// A recording cut, overwritten or damaged while it plays is given up at the first block read
// after the change: what came before plays as it was, nothing after it is heard, the reason
// is told once, and the recording is not played again. A block damaged before the file was
// opened ends it exactly at that block.
TEST_F(MusicRecordingTest, ARecordingThatChangesWhileItPlaysIsGivenUpWhereItChanged) {
    constexpr int64_t kB = MusicRecording::kBlockFrames;
    RenderedPiece piece;  // ten seconds of a tone whose every frame differs
    for (int i = 0; i < 10 * kRate / 2; ++i) {
        piece.frames.push_back(0.5f * std::sin(static_cast<float>(i) * 0.01f));
        piece.frames.push_back(0.5f * std::cos(static_cast<float>(i) * 0.013f));
    }
    piece.endFrame = 2 * static_cast<int64_t>(piece.frames.size() / 2) - 5000;
    const std::string bytes = EncodeRecording(piece, kRate, pieceHash, synthHash);
    const int64_t dataAt = static_cast<int64_t>(bytes.size() - piece.frames.size() * 2);
    const auto open = [&] {
        return MusicRecording::Open(Path("r.wav"), pieceHash, synthHash, kRate);
    };
    WriteFile(Path("r.wav"), bytes);
    constexpr int kFrames = 1024, kCallbacks = 500;
    const Heard whole = Played(open(), kCallbacks, kFrames, 0, 1.0f);

    const auto at = [&](int64_t block) { return dataAt + block * kB * 4; };
    const auto damage = [&](int64_t offset, bool keepTime) {
        struct stat st {};
        ::stat(Path("r.wav").c_str(), &st);
        std::fstream f(Path("r.wav"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(offset);
        f.put('\x55');
        f.close();
        // Kept, or a second on: a write in the same tick of the file system's clock would
        // leave the time as it was.
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (!keepTime) ++times[1].tv_sec;
        ::utimensat(AT_FDCWD, Path("r.wav").c_str(), times, 0);
    };
    using F = RecordingFault;
    struct Case {
        const char* what;
        int afterCallbacks;  // -1: before it is opened
        std::function<void()> change;
        RecordingFault why;
        int64_t stopsAt = -1;  // device frames, when known exactly
    };
    const auto cut = [&](int64_t size) {
        return [&, size] { ::truncate(Path("r.wav").c_str(), size); };
    };
    const Case cases[] = {
        {"cut inside the first blocks, which were read when it opened", 2, cut(dataAt + 100),
         F::kEndsEarly, 2 * MusicRecording::kHeadBlocks * kB},
        {"cut in the middle", 150, cut(at(30)), F::kEndsEarly},
        {"cut a byte short of its end", 300, cut(static_cast<int64_t>(bytes.size()) - 1),
         F::kEndsEarly},
        {"cut to nothing, as a copy over it begins", 200, cut(0), F::kEndsEarly},
        {"overwritten in place", 150, [&] { damage(at(40) + 8, false); }, F::kChanged},
        {"a block damaged under it, its time kept", 150, [&] { damage(at(40) + 8, true); },
         F::kFailsCheck, 2 * 40 * kB},
        {"a block damaged before it opened", -1, [&] { damage(at(20) + 2, false); }, F::kFailsCheck,
         2 * 20 * kB},
    };
    for (const Case& c : cases) {
        WriteFile(Path("r.wav"), bytes);
        if (c.afterCallbacks < 0) c.change();
        const auto recording = open();
        ASSERT_TRUE(recording) << c.what;
        RecordingPlayer player;
        player.Start(recording, 0);
        std::vector<float> heard(static_cast<size_t>(kCallbacks) * kFrames * 2, 0.0f);
        int faults = 0;
        int64_t changedAt = 0, stoppedAt = -1;
        for (int i = 0; i < kCallbacks; ++i) {
            if (i == c.afterCallbacks) {
                changedAt = player.Position();
                c.change();
            }
            player.MixInto(heard.data() + static_cast<size_t>(i) * kFrames * 2, kFrames, 1.0f);
            if (player.Fault() != F::kNone) {
                ++faults;
                EXPECT_EQ(player.Fault(), c.why) << c.what;
                stoppedAt = player.Position();
            }
        }
        EXPECT_EQ(faults, 1) << c.what;
        EXPECT_FALSE(player.Active()) << c.what;
        EXPECT_EQ(recording->GivenUp(), c.why) << c.what;
        if (c.stopsAt >= 0) {
            EXPECT_EQ(stoppedAt, c.stopsAt) << c.what;
        } else {
            // Found at the next block read: within the blocks read ahead of what was heard.
            EXPECT_GE(stoppedAt, changedAt) << c.what;
            EXPECT_LE(stoppedAt, changedAt + 2 * 3 * kB) << c.what;
        }
        // The filter's last frames before the stop blend into silence; all else is as whole.
        const auto stop = static_cast<size_t>(std::max<int64_t>(0, stoppedAt - 24)) * 2;
        for (size_t i = 0; i < heard.size(); ++i) {
            if (i < stop) {
                ASSERT_EQ(heard[i], whole.frames[i]) << c.what << " at " << i / 2;
            } else if (i >= static_cast<size_t>(stoppedAt) * 2) {
                ASSERT_EQ(heard[i], 0.0f) << c.what << " at " << i / 2;
            }
        }
    }
}

}  // namespace
