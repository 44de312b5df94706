/*
 * Collects MIDI events at absolute ticks and encodes them as a format 1 file. The MidiTrack
 * methods only append, so callers may add notes in whatever order suits them. EncodeMidi then
 * sorts a copy of each track, turns absolute ticks into the distances the format wants, and puts
 * the length in front of each finished track.
 */
#include "tools/contentbuilder/midi.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

// Data bytes must keep their top bit clear, since that bit marks a status byte. Values are
// clamped, not wrapped: 130 becomes 127.
uint8_t U7(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 127));
}
uint8_t Status(int kind, int channel) {
    return static_cast<uint8_t>(kind | (channel & 15));
}

// Seven bits go in each byte, and the top bit says that more follow. The loop yields the low group
// first, so the buffer is emitted backwards: 480 becomes 83 60 in hex. Five groups are enough for
// 32 bits.
void PutVarLen(std::string& s, uint32_t v) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = static_cast<uint8_t>(v & 0x7f);
    while ((v >>= 7) != 0)
        buf[n++] = static_cast<uint8_t>((v & 0x7f) | 0x80);
    while (n > 0)
        s.push_back(static_cast<char>(buf[--n]));
}
void PutBE(std::string& s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Note-offs sort before note-ons at the same tick, so a repeated note is released first.
int Order(const MidiEvent& e) {
    const uint8_t s = e.bytes.empty() ? 0 : e.bytes[0];
    if (s == 0xff) return 0;
    // Program and controller changes come before the notes of their tick, so the first note
    // already sounds with them.
    if ((s & 0xf0) == 0xc0 || (s & 0xf0) == 0xb0) return 1;
    if ((s & 0xf0) == 0x80) return 2;
    return 3;
}

}  // namespace

void MidiTrack::NoteOn(uint32_t tick, int channel, int note, int velocity) {
    // A note-on with velocity 0 means note-off in MIDI, hence the floor of 1.
    events.push_back({tick, {Status(0x90, channel), U7(note), U7(std::max(1, velocity))}});
}
void MidiTrack::NoteOff(uint32_t tick, int channel, int note) {
    events.push_back({tick, {Status(0x80, channel), U7(note), 64}});
}
void MidiTrack::Program(uint32_t tick, int channel, int program) {
    events.push_back({tick, {Status(0xc0, channel), U7(program)}});
}
void MidiTrack::Control(uint32_t tick, int channel, int controller, int value) {
    events.push_back({tick, {Status(0xb0, channel), U7(controller), U7(value)}});
}
void MidiTrack::Tempo(uint32_t tick, double beatsPerMinute) {
    // The format stores microseconds per quarter note, in three bytes: tempo 100 gives 600000,
    // which is 09 27 C0.
    const auto us = static_cast<uint32_t>(std::lround(60000000.0 / beatsPerMinute));
    events.push_back({tick,
                      {0xff, 0x51, 3, static_cast<uint8_t>(us >> 16),
                       static_cast<uint8_t>((us >> 8) & 0xff), static_cast<uint8_t>(us & 0xff)}});
}
void MidiTrack::TimeSignature(uint32_t tick, int numerator, int denominatorPower) {
    events.push_back({tick, {0xff, 0x58, 4, U7(numerator), U7(denominatorPower), 24, 8}});
}

std::string EncodeMidi(const std::vector<MidiTrack>& tracks, uint32_t endTick) {
    std::string s = "MThd";
    PutBE(s, 6, 4);
    PutBE(s, 1, 2);  // format 1
    PutBE(s, static_cast<uint32_t>(tracks.size()), 2);
    PutBE(s, kTicksPerQuarter, 2);
    for (const MidiTrack& track : tracks) {
        std::vector<MidiEvent> events = track.events;
        // The sort is stable, so events of equal tick and rank keep the order in which they were
        // added.
        std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
            if (a.tick != b.tick) return a.tick < b.tick;
            return Order(a) < Order(b);
        });
        std::string body;
        uint32_t now = 0;
        if (!track.name.empty()) {
            PutVarLen(body, 0);
            body += "\xff\x03";
            PutVarLen(body, static_cast<uint32_t>(track.name.size()));
            body += track.name;
        }
        for (const MidiEvent& e : events) {
            // The sort guarantees e.tick >= now, so this unsigned subtraction cannot wrap. Ticks
            // 0, 240 and 480 are written as 0, 240 and 240.
            PutVarLen(body, e.tick - now);
            now = e.tick;
            body.append(reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size());
        }
        PutVarLen(body, endTick > now ? endTick - now : 0);
        // The length is given because a plain C string would end at the zero byte.
        body += std::string("\xff\x2f\x00", 3);
        s += "MTrk";
        // The length stands before the data, which is why the track is first gathered in its own
        // buffer.
        PutBE(s, static_cast<uint32_t>(body.size()), 4);
        s += body;
    }
    return s;
}

}  // namespace content
