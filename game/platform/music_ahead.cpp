#include "game/platform/music_ahead.h"

#include <algorithm>

namespace dx7::detail {

void MusicAhead::Clear() {
    made_.clear();
    read_ = 0;
    endAt_ = -1;
}

void MusicAhead::MakeRun(MidiSequencer& sequencer, SynthTarget& synth, int frames) {
    // What is still ahead moves to the front; it is less than one step.
    made_.erase(made_.begin(), made_.begin() + static_cast<std::ptrdiff_t>(read_));
    if (endAt_ >= 0) endAt_ -= static_cast<int64_t>(read_);
    read_ = 0;
    const size_t step = static_cast<size_t>(frames) * 2;
    for (int i = 0; i < steps_; ++i) {
        // Silence is not made ahead: it costs nothing to hand out as it comes.
        if (!sequencer.Playing() && !synth.Sounding()) break;
        const bool wasPlaying = sequencer.Playing();
        const size_t at = made_.size();
        made_.resize(at + step, 0.0f);
        sequencer.Mix(synth, made_.data() + at, frames);
        if (wasPlaying && !sequencer.Playing()) endAt_ = static_cast<int64_t>(made_.size());
    }
}

bool MusicAhead::MixInto(MidiSequencer& sequencer, SynthTarget& synth, float* out, int frames,
                         float gain) {
    if (frames <= 0) return false;
    if (FramesAhead() < frames) MakeRun(sequencer, synth, frames);
    const size_t n = std::min(made_.size() - read_, static_cast<size_t>(frames) * 2);
    const float* from = made_.data() + read_;
    for (size_t i = 0; i < n; ++i)
        out[i] += gain * from[i];
    read_ += n;
    if (endAt_ >= 0 && static_cast<int64_t>(read_) >= endAt_) {
        endAt_ = -1;
        return true;
    }
    return false;
}

}  // namespace dx7::detail
