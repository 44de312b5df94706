#pragma once
// Standard MIDI files (format 1): a tempo track and one track per instrument part.
#include <cstdint>
#include <string>
#include <vector>

namespace content {

constexpr int kTicksPerQuarter = 480;

struct MidiEvent {
    uint32_t tick = 0;
    std::vector<uint8_t> bytes;  // a channel message, or FF type len data for a meta event
};

struct MidiTrack {
    std::string name;
    std::vector<MidiEvent> events;  // any order; sorted stably by tick when written

    void NoteOn(uint32_t tick, int channel, int note, int velocity);
    void NoteOff(uint32_t tick, int channel, int note);
    void Program(uint32_t tick, int channel, int program);
    void Control(uint32_t tick, int channel, int controller, int value);
    void Tempo(uint32_t tick, double beatsPerMinute);
    void TimeSignature(uint32_t tick, int numerator, int denominatorPower);
};

// The bytes of the file; every track ends with its end-of-track event at endTick (or
// after its last event, if later).
std::string EncodeMidi(const std::vector<MidiTrack>& tracks, uint32_t endTick);

}  // namespace content
