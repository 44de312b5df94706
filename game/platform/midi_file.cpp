/*
 * Turns the bytes of a MIDI file into a MidiSong and answers tempo and time questions about it.
 * ParseMidi unwraps an optional RIFF shell and checks the header, then ReadTrack walks each track
 * through a bounds-checked TrackReader, gathering raw events in the file's own ticks and sysex
 * bytes in one shared buffer. Once in time order, the events are converted in a single pass to 768
 * ticks per quarter and to seconds, with tempo changes split off into their own list. TempoAt and
 * SecondsAt rely on that list's order. A bad header throws; a bad track just ends early.
 */
#include "game/platform/midi_file.h"

#include <algorithm>
#include <cstring>

#include "game/platform/dx7.h"

namespace dx7 {
namespace {

// Real pieces hold a few thousand events, the densest ten-minute ones some hundred thousand;
// this many keeps a hostile file's parse (its events twice over, as read and as played)
// under 30 MB.
constexpr size_t kMaxEvents = 500'000;
// Checked within each track before a delta is added. A delta has at most 28 bits, so the 64-bit
// sum cannot overflow first.
constexpr int64_t kMaxTick = int64_t{1} << 40;

uint32_t Be32(const uint8_t* p) {
    // The top byte is widened to unsigned first, since a value of 0x80 or more shifted by 24 would
    // not fit an int.
    return (uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

// The status decides which fields count: data bytes for channel messages, offset and length for
// 0xF0, tempo for 0xFF. fileTick is in the file's division.
struct RawEvent {
    int64_t fileTick;
    uint8_t status, data1, data2;
    uint32_t sysexOffset, sysexLength;
    uint32_t tempo;  // microseconds per quarter, for tempo events (status 0xFF)
};

// Keeps pos_ <= n_, so the subtraction in Take cannot wrap.
class TrackReader {
  public:
    TrackReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool More() const { return pos_ < n_; }
    bool Byte(uint8_t& b) {
        if (pos_ >= n_) return false;
        b = p_[pos_++];
        return true;
    }
    // Seven bits per byte, high bits first: 0x81 0x48 gives 1 * 128 + 72 = 200. A fourth byte that
    // still has its top bit set fails.
    bool Number(uint32_t& v) {  // variable-length quantity of at most four bytes
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    const uint8_t* Take(uint32_t length) {
        if (length > n_ - pos_) return nullptr;
        const uint8_t* at = p_ + pos_;
        pos_ += length;
        return at;
    }

  private:
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
};

// Reads one track; returns the tick at which it ends.
int64_t ReadTrack(const uint8_t* p, size_t n, std::vector<RawEvent>& out,
                  std::vector<uint8_t>& sysex) {
    TrackReader r(p, n);
    int64_t tick = 0;
    uint8_t running = 0;
    // out is shared by all tracks, so the limit holds for the whole file.
    while (r.More() && out.size() < kMaxEvents) {
        uint32_t delta;
        if (!r.Number(delta)) break;
        if (tick + delta > kMaxTick) break;
        tick += delta;
        uint8_t status;
        if (!r.Byte(status)) break;
        uint8_t first = 0;
        bool haveFirst = false;
        // After 90 3C 40, the bytes 3E 40 following the next delta are another 0x90 event. The 3E
        // is already consumed here, so it is kept as the first data byte.
        if (!(status & 0x80)) {  // running status: this byte is already data
            if (!running) break;
            first = status;
            haveFirst = true;
            status = running;
        }
        if (status == 0xFF) {
            uint8_t type;
            uint32_t length;
            if (!r.Byte(type) || !r.Number(length)) break;
            const uint8_t* data = r.Take(length);
            if (!data) break;
            if (type == 0x2F) return tick;
            if (type == 0x51 && length >= 3) {
                // 07 A1 20 is 500000 microseconds, 120 beats per minute. Zero is dropped because
                // ParseMidi divides by the tempo.
                const uint32_t us = (uint32_t{data[0]} << 16) | (data[1] << 8) | data[2];
                if (us > 0) out.push_back({tick, 0xFF, 0, 0, 0, 0, us});
            }
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t length;
            if (!r.Number(length)) break;
            const uint8_t* data = r.Take(length);
            if (!data) break;
            running = 0;
            // 0xF7 packets are skipped over but not kept. A stored body has neither the leading
            // 0xF0 nor a closing 0xF7.
            if (status == 0xF0 && length > 0) {
                const uint32_t body = data[length - 1] == 0xF7 ? length - 1 : length;
                // An offset rather than a pointer, as the buffer may move when it grows; it must
                // be taken before the insert.
                out.push_back({tick, 0xF0, 0, 0, static_cast<uint32_t>(sysex.size()), body, 0});
                sysex.insert(sysex.end(), data, data + body);
            }
        } else if (status >= 0xF1) {
            break;  // not allowed in a file
        } else {
            running = status;
            const int count = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            uint8_t d[2] = {0, 0};
            for (int i = 0; i < count; ++i) {
                if (i == 0 && haveFirst) {
                    d[0] = first;
                } else if (!r.Byte(d[i])) {
                    return tick;
                }
                // A status byte where data belongs ends the track, and the half-read event is
                // dropped.
                if (d[i] & 0x80) return tick;
            }
            out.push_back({tick, status, d[0], d[1], 0, 0, 0});
        }
    }
    return tick;
}

[[noreturn]] void Unsupported(const char* why) {
    Fail(DMUS_E_UNSUPPORTED_STREAM, std::string("Not a standard MIDI file: ") + why);
}

}  // namespace

double MidiSong::TempoAt(int64_t tick) const {
    double bpm = 120;
    for (const Tempo& t : tempos) {
        // With several changes on one tick, the last one wins.
        if (t.tick > tick) break;
        bpm = t.beatsPerMinute;
    }
    return bpm;
}

double MidiSong::SecondsAt(int64_t tick) const {
    double base = 0, bpm = 120;
    int64_t from = 0;
    for (const Tempo& t : tempos) {
        if (t.tick > tick) break;
        base = t.seconds;
        bpm = t.beatsPerMinute;
        from = t.tick;
    }
    // At 120 beats, 1536 ticks past the change are 2 quarters, which adds 1 second.
    return base + static_cast<double>(tick - from) / kTicksPerQuarter * 60.0 / bpm;
}

MidiSong ParseMidi(const uint8_t* bytes, size_t size) {
    // A RIFF MIDI file wraps a standard one in its "data" chunk.
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 &&
        std::memcmp(bytes + 8, "RMID", 4) == 0) {
        size_t pos = 12;
        bool found = false;
        while (pos + 8 <= size) {
            const size_t length = std::min<size_t>(Le32(bytes + pos + 4), size - pos - 8);
            if (std::memcmp(bytes + pos, "data", 4) == 0) {
                bytes += pos + 8;
                size = length;
                found = true;
                break;
            }
            // RIFF chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1.
            pos += 8 + length + (length & 1);
        }
        if (!found) Unsupported("RIFF MIDI without data");
    }
    if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0) Unsupported("no MThd header");
    const uint32_t headerLength = Be32(bytes + 4);
    if (headerLength < 6 || headerLength > size - 8) {
        Fail(DMUS_E_INVALIDFILE, "Broken MIDI file header");
    }
    const uint16_t format = Be16(bytes + 8), tracks = Be16(bytes + 10), division = Be16(bytes + 12);
    if (format > 2) Unsupported("unknown format");
    if (division & 0x8000) Unsupported("SMPTE timing");
    if (division == 0) Fail(DMUS_E_INVALIDFILE, "MIDI file without a time division");

    std::vector<RawEvent> raw;
    MidiSong song;
    int64_t endTick = 0;
    size_t pos = 8 + headerLength;
    int64_t trackStart = 0;  // format 2 plays its tracks one after the other
    for (int t = 0; t < tracks && pos + 8 <= size;) {
        const uint8_t* chunk = bytes + pos;
        // A chunk that claims more than is left is cut to what is there, so a truncated last track
        // still plays.
        const size_t length = std::min<size_t>(Be32(chunk + 4), size - pos - 8);
        if (std::memcmp(chunk, "MTrk", 4) == 0) {
            const size_t first = raw.size();
            const int64_t end = ReadTrack(chunk + 8, length, raw, song.sysex);
            if (format == 2) {
                for (size_t i = first; i < raw.size(); ++i)
                    raw[i].fileTick += trackStart;
                trackStart += end;
                endTick = trackStart;
            } else {
                endTick = std::max(endTick, end);
            }
            // Only MTrk chunks count towards the header's number; others are stepped over.
            ++t;
        }
        pos += 8 + length;
    }
    // Each track is in time order already: one track, or tracks one after the other, needs no
    // sort (and no sort's buffer).
    const auto earlier = [](const RawEvent& a, const RawEvent& b) {
        return a.fileTick < b.fileTick;
    };
    // The stable sort keeps events on the same tick in track order, so a tempo change in the first
    // track still precedes later tracks' notes there.
    if (!std::is_sorted(raw.begin(), raw.end(), earlier))
        std::stable_sort(raw.begin(), raw.end(), earlier);
    song.events.reserve(raw.size());

    // Times in seconds follow the tempo changes; ticks are rescaled to 768 per quarter.
    const double scale = static_cast<double>(MidiSong::kTicksPerQuarter) / division;
    double seconds = 0, secondsPerTick = 0.5 / division;
    int64_t lastTick = 0;
    // Must run before secondsPerTick changes, so that the ticks gone by are charged at the old
    // tempo.
    auto advance = [&](int64_t tick) {
        seconds += static_cast<double>(tick - lastTick) * secondsPerTick;
        lastTick = tick;
    };
    for (const RawEvent& e : raw) {
        advance(e.fileTick);
        // Rounds to the nearest tick: with a division of 480, file tick 1 becomes 1.6 and is
        // stored as 2.
        const auto tick = static_cast<int64_t>(static_cast<double>(e.fileTick) * scale + 0.5);
        if (e.status == 0xFF) {
            secondsPerTick = e.tempo / 1e6 / division;
            song.tempos.push_back({tick, 60e6 / e.tempo, seconds});
        } else {
            song.events.push_back(
                {seconds, tick, e.status, e.data1, e.data2, e.sysexOffset, e.sysexLength});
        }
    }
    // Counts the rest between the last event and the end of the longest track, and leaves lastTick
    // at the end for the length below. With a division of 480 and no tempo event, an end at 960
    // gives 1536 ticks and 1 second.
    advance(std::max(endTick, lastTick));
    song.lengthTicks = static_cast<int64_t>(static_cast<double>(lastTick) * scale + 0.5);
    song.lengthSeconds = seconds;
    return song;
}

}  // namespace dx7
