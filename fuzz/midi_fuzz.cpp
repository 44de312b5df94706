// Feeds arbitrary bytes to the MIDI file reader and plays what it reads through the
// sequencer for a bounded span of music time against a counting stand-in for the
// synthesiser: the reader must read the bytes or refuse them with a DirectMusic code, its
// events must be in time order within the piece, and no audio callback may send more than
// the sequencer's bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/platform/midi_file.h"
#include "game/platform/midi_sequencer.h"
#include "runtime/error.h"

namespace {

class CountingSynth : public dx7::detail::SynthTarget {
  public:
    void Send(const dx7::MidiSong& song, const dx7::MidiEvent& e) override {
        if (e.status == 0xF0 && e.sysexOffset + e.sysexLength > song.sysex.size()) std::abort();
        ++sent;
    }
    void Render(float* out, int frames) override {
        if (frames <= 0) std::abort();  // the sequencer never asks for nothing
        rendered += frames;
        out[0] += 0;
        out[frames * 2 - 1] += 0;  // inside the callback's buffer (ASan checks)
    }
    void AllNotesOff() override {}
    void Reset() override {}
    bool Sounding() override { return false; }
    int64_t sent = 0, rendered = 0;
};

constexpr int kRate = 44100;
constexpr int kCallbackFrames = 1024;
// A minute of music time at most, so a long piece costs bounded time.
constexpr int kCallbacks = 60 * kRate / kCallbackFrames;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<const dx7::MidiSong> song;
    try {
        song = std::make_shared<const dx7::MidiSong>(dx7::ParseMidi(data, size));
    } catch (const rt::RuntimeError&) {
        return 0;
    }
    double last = 0;
    for (const dx7::MidiEvent& e : song->events) {
        if (e.seconds < last || e.seconds > song->lengthSeconds + 1e-6) std::abort();
        if (e.status == 0xF0 && e.sysexOffset + e.sysexLength > song->sysex.size()) std::abort();
        last = e.seconds;
    }
    (void)song->TempoAt(song->lengthTicks / 2);

    CountingSynth synth;
    dx7::detail::MidiSequencer sequencer(kRate);
    std::vector<float> out(kCallbackFrames * 2);
    // Odd sizes start a third into the piece, so the catching up before a start point runs.
    sequencer.Start(synth, song, size % 2 ? song->lengthTicks / 3 : 0, 0);
    for (int i = 0; i < kCallbacks && sequencer.Playing(); ++i) {
        const int64_t before = synth.sent;
        sequencer.Mix(synth, out.data(), kCallbackFrames);
        if (synth.sent - before > dx7::detail::MidiSequencer::kMaxEventsPerCallback) std::abort();
    }
    return 0;
}
