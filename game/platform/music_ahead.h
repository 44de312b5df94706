#pragma once
// Music is synthesised a few callbacks ahead and handed out one callback at a time.
// FluidSynth costs far less per frame in one run of several callbacks' worth than in one
// callback's worth after each sleep, when caches and the core's clock have gone cold. A run is made
// of callback-sized steps, so the sequencer sees the same steps as before, and a piece's end is
// reported when its last step is handed out, not when it was made.
#include <cstdint>
#include <vector>

#include "game/platform/midi_sequencer.h"

namespace dx7::detail {

class MusicAhead {
  public:
    // steps: how many callbacks' worth one run makes.
    explicit MusicAhead(int steps) : steps_(steps < 1 ? 1 : steps) {}

    // Drops what was made ahead. A start or stop resets the synthesiser, so what it made
    // before no longer follows.
    void Clear();

    // Adds the next `frames` stereo frames times gain to out, making a run first when fewer
    // are ahead. The gain applies as they are handed out, so a volume change is heard at once.
    // Returns true when the step in which the piece ended has now been handed out.
    bool MixInto(MidiSequencer& sequencer, SynthTarget& synth, float* out, int frames,
                 float gain = 1.0f);

    int FramesAhead() const { return static_cast<int>((made_.size() - read_) / 2); }

  private:
    void MakeRun(MidiSequencer& sequencer, SynthTarget& synth, int frames);

    int steps_;
    std::vector<float> made_;  // interleaved stereo; what is before read_ has been handed out
    size_t read_ = 0;
    int64_t endAt_ = -1;  // index into made_ just past the step in which the piece ended
};

}  // namespace dx7::detail
