/*
 * Plays a song by moving a frame position along its time-sorted events. Each round of Mix sends
 * the events that are due, then renders up to the next event or the end of the piece, so events
 * take effect on their own frame and not at callback borders. Start has to set the song and
 * positions first; without a song, Mix only lets the synthesiser finish sounding.
 */
#include "game/platform/midi_sequencer.h"

#include <algorithm>

namespace dx7::detail {

void MidiSequencer::Start(SynthTarget& synth, std::shared_ptr<const MidiSong> song,
                          int64_t startTick, int64_t delayFrames) {
    synth.Reset();
    song_ = std::move(song);
    delayFrames_ = std::max<int64_t>(0, delayFrames);
    startPosition_ = position_ = Frame(song_->SecondsAt(startTick));
    endFrame_ = Frame(song_->lengthSeconds);
    // Begins at the first event even for a later start point, so that Mix runs through the earlier
    // controllers and programs.
    next_ = 0;
    done_ = false;
}

void MidiSequencer::Stop(SynthTarget& synth) {
    song_.reset();
    done_ = false;
    synth.Reset();
}

void MidiSequencer::Mix(SynthTarget& synth, float* out, int frames) {
    int done = 0;
    int sent = 0;
    if (song_ && delayFrames_ > 0) {
        const auto wait = static_cast<int>(std::min<int64_t>(delayFrames_, frames));
        delayFrames_ -= wait;
        // A delay of 1500 frames takes a whole callback of 1024 and the first 476 frames of the
        // next.
        done = wait;
    }
    while (done < frames) {
        int chunk = frames - done;
        if (song_ && !done_) {
            const auto& events = song_->events;
            while (next_ < events.size() && sent < kMaxEventsPerCallback &&
                   Frame(events[next_].seconds) <= position_) {
                const MidiEvent& e = events[next_++];
                ++sent;
                // Before a later start point only the controllers and programs still apply.
                const bool note = (e.status & 0xE0) == 0x80;
                if (note && Frame(e.seconds) < startPosition_) continue;
                synth.Send(*song_, e);
            }
            if (next_ < events.size() && Frame(events[next_].seconds) <= position_) {
                // The bound is reached: what sounds is rendered, the rest waits.
                synth.Render(out + done * 2, frames - done);
                return;
            }
            if (next_ >= events.size() && position_ >= endFrame_) {
                // The piece has reached its last tick; notes still held are let go.
                done_ = true;
                synth.AllNotesOff();
                // With done_ set, the next rounds only render the fading notes until nothing
                // sounds.
                continue;
            }
            int64_t until = endFrame_;
            if (next_ < events.size()) until = std::min(until, Frame(events[next_].seconds));
            // At least one frame is rendered, so the loop advances even when events lie beyond the
            // end frame.
            chunk = static_cast<int>(std::clamp<int64_t>(until - position_, 1, chunk));
            position_ += chunk;
        } else if (!synth.Sounding()) {
            return;  // nothing sounds: leave the rest silent
        }
        synth.Render(out + done * 2, chunk);
        done += chunk;
    }
}

}  // namespace dx7::detail
