// Feeds arbitrary bytes to the MIDI file reader: it must read them or refuse them with a
// DirectMusic code, and what it reads must be in time order within the piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/platform/midi_file.h"
#include "runtime/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const dx7::MidiSong song = dx7::ParseMidi(data, size);
        double last = 0;
        for (const dx7::MidiEvent& e : song.events) {
            if (e.seconds < last || e.seconds > song.lengthSeconds + 1e-6) std::abort();
            if (e.status == 0xF0 && e.sysexOffset + e.sysexLength > song.sysex.size()) std::abort();
            last = e.seconds;
        }
        (void)song.TempoAt(song.lengthTicks / 2);
    } catch (const rt::RuntimeError&) {
    }
    return 0;
}
