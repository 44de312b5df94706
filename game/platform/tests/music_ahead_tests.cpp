#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/platform/midi_file.h"
#include "game/platform/midi_sequencer.h"
#include "game/platform/music_ahead.h"
#include "game/platform/tests/midi_builder.h"

namespace {

using dx7::detail::MidiSequencer;
using dx7::detail::MusicAhead;

// A stand-in whose every frame depends on what it was sent and how far it has rendered,
// with a release tail after the notes are let go: any frame made out of order, twice or not
// at all changes the output.
class ToneSynth : public dx7::detail::SynthTarget {
  public:
    // held_ is the sum of the sounding note numbers, so it returns to 0 when each note is let go.
    // sent_ counts every message, so a lost or repeated one shifts all later frames.
    void Send(const dx7::MidiSong&, const dx7::MidiEvent& e) override {
        if ((e.status & 0xF0) == 0x90 && e.data2 > 0) held_ += e.data1;
        if ((e.status & 0xF0) == 0x80) held_ -= e.data1;
        ++sent_;
    }
    // Adds to the buffer instead of overwriting it, so callers clear it first. The clock terms
    // wrap at 97 on the left and 89 on the right, so swapped channels or shifted frames show up.
    void Render(float* out, int frames) override {
        for (int i = 0; i < frames; ++i, ++clock_) {
            const float v = static_cast<float>(held_ + sent_) + (tail_ > 0 ? 0.5f : 0.0f);
            out[2 * i] += v + static_cast<float>(clock_ % 97);
            out[2 * i + 1] += v - static_cast<float>(clock_ % 89);
            if (tail_ > 0) --tail_;
        }
        ++renders;
    }
    void AllNotesOff() override {
        held_ = 0;
        // A tail of 3000 frames, about 68 ms at 44100 Hz, keeps Sounding true after the notes end.
        tail_ = 3000;
    }
    void Reset() override { held_ = sent_ = tail_ = 0, clock_ = 0; }
    bool Sounding() override { return held_ != 0 || tail_ > 0; }
    int renders = 0;

  private:
    int held_ = 0, sent_ = 0, tail_ = 0;
    long clock_ = 0;
};

// At 768 ticks a quarter note of half a second, 192 ticks last 0.125 s, or 5512.5 frames, so notes
// do not line up with callback edges.
std::shared_ptr<const dx7::MidiSong> Song(int notes) {
    const std::string bytes = MakeMidi(768, 500000, notes, 192);
    return std::make_shared<const dx7::MidiSong>(
        dx7::ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// What each callback gets, and in which callback the end is reported.
struct Heard {
    std::vector<float> frames;
    int endedAt = -1;
};

// The reference: the sequencer mixes straight into each callback's buffer, and the end belongs to
// the callback in which Playing turns from true to false.
Heard Direct(int callbacks, int frames, int64_t delay) {
    ToneSynth synth;
    MidiSequencer sequencer(44100);
    sequencer.Start(synth, Song(6), 0, delay);
    Heard heard;
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int c = 0; c < callbacks; ++c) {
        std::fill(out.begin(), out.end(), 0.0f);
        const bool was = sequencer.Playing();
        sequencer.Mix(synth, out.data(), frames);
        if (was && !sequencer.Playing()) heard.endedAt = c;
        heard.frames.insert(heard.frames.end(), out.begin(), out.end());
    }
    return heard;
}

// The same song and buffers through MusicAhead. The sequencer may finish while a run is being
// made, so the end is taken from MixInto's result, not from Playing.
Heard Ahead(int callbacks, int frames, int64_t delay, int steps) {
    ToneSynth synth;
    MidiSequencer sequencer(44100);
    MusicAhead ahead(steps);
    sequencer.Start(synth, Song(6), 0, delay);
    Heard heard;
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int c = 0; c < callbacks; ++c) {
        std::fill(out.begin(), out.end(), 0.0f);
        if (ahead.MixInto(sequencer, synth, out.data(), frames)) heard.endedAt = c;
        heard.frames.insert(heard.frames.end(), out.begin(), out.end());
    }
    return heard;
}

TEST(MusicAhead, HandsOutWhatCallbacksWouldMakeAndReportsTheEndInTheSameCallback) {
    // Six sixteenths at 120 beats a minute: 0.75 s, then a tail; 90000 frames reach silence.
    struct Case {
        int frames, steps;
        int64_t delay;
    };
    for (const Case& c : {Case{1024, 4, 0}, Case{1024, 1, 0}, Case{441, 4, 0}, Case{1024, 3, 5000},
                          Case{1000, 8, 100}}) {
        // Rounds down: 1024 frames give 87 callbacks, or 89088 frames.
        const int callbacks = 90000 / c.frames;
        const Heard direct = Direct(callbacks, c.frames, c.delay);
        const Heard ahead = Ahead(callbacks, c.frames, c.delay, c.steps);
        // Without this, two runs that never ended would both hold -1 and seem to agree.
        ASSERT_GE(direct.endedAt, 0);
        EXPECT_EQ(ahead.endedAt, direct.endedAt) << c.frames << " " << c.steps;
        EXPECT_EQ(ahead.frames, direct.frames) << c.frames << " " << c.steps;
    }
}

TEST(MusicAhead, MakesARunOfStepsAtOnceAndNothingOnceSilent) {
    ToneSynth synth;
    MidiSequencer sequencer(44100);
    MusicAhead ahead(4);
    std::vector<float> out(2048, 0.0f);
    EXPECT_FALSE(ahead.MixInto(sequencer, synth, out.data(), 1024));  // nothing plays
    EXPECT_EQ(synth.renders, 0);
    EXPECT_EQ(out, std::vector<float>(2048, 0.0f));

    sequencer.Start(synth, Song(6), 0, 0);
    ahead.MixInto(sequencer, synth, out.data(), 1024);
    const int afterRun = synth.renders;
    EXPECT_GT(afterRun, 0);
    // A run is four steps of 1024 frames; the first was handed out in this same call, which leaves
    // 3072.
    EXPECT_EQ(ahead.FramesAhead(), 3 * 1024);
    ahead.MixInto(sequencer, synth, out.data(), 1024);
    ahead.MixInto(sequencer, synth, out.data(), 1024);
    ahead.MixInto(sequencer, synth, out.data(), 1024);
    EXPECT_EQ(synth.renders, afterRun);  // handed out, not made
    EXPECT_EQ(ahead.FramesAhead(), 0);
}

TEST(MusicAhead, AClearedRunIsNeverHeard) {
    ToneSynth synth;
    MidiSequencer sequencer(44100);
    MusicAhead ahead(4);
    std::vector<float> out(2048, 0.0f);
    sequencer.Start(synth, Song(6), 0, 0);
    ahead.MixInto(sequencer, synth, out.data(), 1024);
    // A stop order: what was made ahead goes, and the stopped synthesiser is silent.
    ahead.Clear();
    sequencer.Stop(synth);
    std::fill(out.begin(), out.end(), 0.0f);
    EXPECT_FALSE(ahead.MixInto(sequencer, synth, out.data(), 1024));
    // Render adds its clock terms even with no note held, so an untouched buffer also shows that
    // the synthesiser was not run.
    EXPECT_EQ(out, std::vector<float>(2048, 0.0f));
    EXPECT_EQ(ahead.FramesAhead(), 0);

    // A restart begins the piece again from its first frame.
    ahead.MixInto(sequencer, synth, out.data(), 1024);
    sequencer.Start(synth, Song(6), 0, 0);
    ahead.Clear();
    std::fill(out.begin(), out.end(), 0.0f);
    ahead.MixInto(sequencer, synth, out.data(), 1024);
    // A new synthesiser's first callback. The used one can match it only if the restart also set
    // its clock and message count back to zero.
    const Heard fresh = Direct(1, 1024, 0);
    EXPECT_EQ(out, fresh.frames);
}

}  // namespace
