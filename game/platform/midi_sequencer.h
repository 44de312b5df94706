#pragma once
// Plays a parsed MIDI song into a synthesiser, one audio callback at a time. It runs on the
// audio thread only and takes no lock; the performance hands it its orders between
// callbacks. However dense a piece is, one callback sends at most kMaxEventsPerCallback
// events: the rest wait for the next callback (music time holds still meanwhile), so the
// synthesiser's queue never overflows and a callback's work is bounded.
#include <cstdint>
#include <memory>

#include "game/platform/midi_file.h"

namespace dx7::detail {

// What the sequencer drives: FluidSynth in the game, a counting stand-in in the fuzzer.
class SynthTarget {
  public:
    virtual ~SynthTarget() = default;
    virtual void Send(const MidiSong& song, const MidiEvent& event) = 0;
    // Adds `frames` stereo frames (interleaved floats) to out.
    virtual void Render(float* out, int frames) = 0;
    virtual void AllNotesOff() = 0;
    // Silences at once and resets every controller and program.
    virtual void Reset() = 0;
    virtual bool Sounding() = 0;
};

class MidiSequencer {
  public:
    static constexpr int kMaxEventsPerCallback = 1024;

    explicit MidiSequencer(int rate) : rate_(rate) {}

    // Starts the song at startTick after delayFrames of silence. The controllers and
    // programs before the start point are sent first (within the same bound).
    void Start(SynthTarget& synth, std::shared_ptr<const MidiSong> song, int64_t startTick,
               int64_t delayFrames);
    void Stop(SynthTarget& synth);
    // True from Start until the song's last tick has been rendered or it was stopped.
    bool Playing() const { return song_ && !done_; }

    // One callback's worth: renders `frames` frames into out.
    void Mix(SynthTarget& synth, float* out, int frames);

  private:
    int64_t Frame(double seconds) const { return static_cast<int64_t>(seconds * rate_ + 0.5); }

    int rate_;
    std::shared_ptr<const MidiSong> song_;
    int64_t delayFrames_ = 0;
    int64_t position_ = 0;  // frames from the start of the piece
    int64_t startPosition_ = 0;
    int64_t endFrame_ = 0;
    size_t next_ = 0;
    bool done_ = false;
};

}  // namespace dx7::detail
