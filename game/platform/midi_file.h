#pragma once
// A standard MIDI file read from memory into what a player needs: the channel and system
// exclusive events in time order with their times in seconds, the tempo map and the length,
// in ticks of 768 per quarter note.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dx7 {

struct MidiEvent {
    double seconds = 0;
    int64_t tick = 0;  // 768 per quarter note
    uint8_t status = 0, data1 = 0, data2 = 0;
    uint32_t sysexOffset = 0, sysexLength = 0;  // into MidiSong::sysex, for status 0xF0
};

struct MidiSong {
    static constexpr int kTicksPerQuarter = 768;
    std::vector<MidiEvent> events;
    std::vector<uint8_t> sysex;
    struct Tempo {
        int64_t tick;
        double beatsPerMinute;
        double seconds;  // when it takes effect
    };
    std::vector<Tempo> tempos;  // sorted; 120 beats per minute before the first
    int64_t lengthTicks = 0;
    double lengthSeconds = 0;

    double TempoAt(int64_t tick) const;
    double SecondsAt(int64_t tick) const;
};

// Throws rt::RuntimeError(DMUS_E_UNSUPPORTED_STREAM) for data that is not a standard MIDI
// file (or one timed in SMPTE frames), DMUS_E_INVALIDFILE for a broken header. A track that
// breaks off keeps the events read before the break.
MidiSong ParseMidi(const uint8_t* bytes, size_t size);

}  // namespace dx7
