/*
 * Decodes bitmap, JPEG, wave and MIDI bytes into small structs whose fields the tests can compare.
 * ReadBytes loads a file whole, and the readers then work on that string alone, so they can also
 * be given bytes made in memory. Numbers go through LE for bitmap and wave, through BE for JPEG
 * and MIDI. A wrong signature or a chunk that overruns the bytes gives nullopt instead of a
 * half-filled struct.
 */
#include "file_formats.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

namespace formats {
namespace {

// Goes from the highest byte down, so 34 12 gives 0x1234. The cast to uint8_t stops a char above
// 0x7f from being sign-extended into the upper bits. The caller must make sure that at + n lies
// within b.
uint32_t LE(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
// The first byte is the most significant: 01 E0 gives 480.
uint32_t BE(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

}  // namespace

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// string, which the readers refuse by their size checks.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<Bitmap> ReadBitmap(const std::string& b) {
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so the fixed fields below
    // are in range.
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0) return std::nullopt;
    Bitmap bmp;
    const uint32_t offset = LE(b, 10, 4);
    bmp.width = static_cast<int32_t>(LE(b, 18, 4));
    // A negative height marks rows stored top first; the sign is kept here to choose the row order
    // below.
    const auto rawHeight = static_cast<int32_t>(LE(b, 22, 4));
    bmp.height = rawHeight < 0 ? -rawHeight : rawHeight;
    bmp.bitsPerPixel = static_cast<int>(LE(b, 28, 2));
    // Here pixels stays empty, so At must not be called on the result.
    if (LE(b, 30, 4) != 0 || bmp.bitsPerPixel != 24) return bmp;  // header only
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const size_t stride = (static_cast<size_t>(bmp.width) * 3 + 3) / 4 * 4;
    if (b.size() < offset + stride * static_cast<size_t>(bmp.height)) return std::nullopt;
    bmp.pixels.resize(static_cast<size_t>(bmp.width * bmp.height));
    for (int y = 0; y < bmp.height; ++y) {
        // With 16 rows stored bottom first, y = 0 comes from file row 15.
        const int fileRow = rawHeight < 0 ? y : bmp.height - 1 - y;
        for (int x = 0; x < bmp.width; ++x) {
            const size_t at =
                offset + static_cast<size_t>(fileRow) * stride + static_cast<size_t>(x) * 3;
            bmp.pixels[static_cast<size_t>(y * bmp.width + x)] = LE(b, at, 3);  // B G R -> 0xRRGGBB
        }
    }
    return bmp;
}

std::optional<JpegSize> ReadJpegSize(const std::string& b) {
    if (b.size() < 4 || static_cast<uint8_t>(b[0]) != 0xff || static_cast<uint8_t>(b[1]) != 0xd8)
        return std::nullopt;
    size_t at = 2;
    // The width's last byte is at + 8, so this bound covers every read in the loop.
    while (at + 9 < b.size()) {
        if (static_cast<uint8_t>(b[at]) != 0xff) return std::nullopt;
        const uint8_t marker = static_cast<uint8_t>(b[at + 1]);
        const uint32_t length = BE(b, at + 2, 2);
        // In a frame segment a precision byte follows the length, then the height at + 5 and the
        // width at + 7.
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2)
            return JpegSize{static_cast<int>(BE(b, at + 7, 2)), static_cast<int>(BE(b, at + 5, 2))};
        // The length counts its own two bytes but not the two of the marker.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<Wave> ReadWave(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    Wave w;
    bool fmt = false, data = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const uint32_t size = LE(b, at + 4, 4);
        if (at + 8 + size > b.size()) return std::nullopt;
        // A longer fmt chunk is accepted and its extra bytes ignored; a shorter one is skipped
        // like an unknown chunk.
        if (id == "fmt " && size >= 16) {
            w.format = static_cast<int>(LE(b, at + 8, 2));
            w.channels = static_cast<int>(LE(b, at + 10, 2));
            w.sampleRate = static_cast<int>(LE(b, at + 12, 4));
            w.byteRate = static_cast<int>(LE(b, at + 16, 4));
            w.blockAlign = static_cast<int>(LE(b, at + 20, 2));
            w.bitsPerSample = static_cast<int>(LE(b, at + 22, 2));
            fmt = true;
        } else if (id == "data") {
            w.samples.assign(b.begin() + static_cast<long>(at + 8),
                             b.begin() + static_cast<long>(at + 8 + size));
            data = true;
        }
        // Chunks start on even offsets: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!fmt || !data) return std::nullopt;
    return w;
}

std::optional<Midi> ReadMidi(const std::string& b) {
    if (b.size() < 14 || b.compare(0, 4, "MThd") != 0 || BE(b, 4, 4) != 6) return std::nullopt;
    Midi m;
    m.format = static_cast<int>(BE(b, 8, 2));
    m.trackCount = static_cast<int>(BE(b, 10, 2));
    m.division = static_cast<int>(BE(b, 12, 2));
    // With the top bit set, the division is not in ticks per quarter note, which the sum of
    // seconds below relies on.
    if (m.division <= 0 || m.division & 0x8000) return std::nullopt;
    std::map<uint32_t, uint32_t> tempo;  // tick -> microseconds per quarter
    uint32_t lastTick = 0;
    for (size_t at = 14; at + 8 <= b.size();) {
        if (b.compare(at, 4, "MTrk") != 0) return std::nullopt;
        const uint32_t size = BE(b, at + 4, 4);
        const size_t end = at + 8 + size;
        if (end > b.size()) return std::nullopt;
        size_t p = at + 8;
        uint32_t tick = 0;
        uint8_t status = 0;
        std::map<int, int> sounding;  // channel * 128 + note -> count
        bool ended = false;
        while (p < end && !ended) {
            uint32_t delta = 0;
            // Seven bits per byte, with the high bit saying that another follows: 81 48 gives 1 *
            // 128 + 72 = 200 ticks.
            do
                delta = delta << 7 | (static_cast<uint8_t>(b[p]) & 0x7f);
            while (static_cast<uint8_t>(b[p++]) & 0x80 && p < end);
            tick += delta;
            // A byte below 0x80 is already data of an event that repeats the previous status, so p
            // stays on it.
            uint8_t s = static_cast<uint8_t>(b[p]);
            if (s & 0x80)
                ++p;
            else
                s = status;
            if (s == 0xff) {
                const uint8_t type = static_cast<uint8_t>(b[p++]);
                const uint32_t len = static_cast<uint8_t>(b[p++]);
                // The bytes 07 A1 20 give 500000. The map is shared by the tracks, so a tempo set
                // in one times them all.
                if (type == 0x51 && len == 3) tempo[tick] = BE(b, p, 3);
                if (type == 0x2f) ended = true;
                p += len;
                continue;
            }
            status = s;
            const int kind = s & 0xf0, channel = s & 15;
            // These two kinds carry one data byte; the kinds handled below carry two.
            if (kind == 0xc0 || kind == 0xd0) {
                if (kind == 0xc0) m.programs.push_back(static_cast<uint8_t>(b[p]));
                p += 1;
                continue;
            }
            const int d1 = static_cast<uint8_t>(b[p]), d2 = static_cast<uint8_t>(b[p + 1]);
            p += 2;
            // A note-on with velocity 0 counts as a note-off, here and in the branch below.
            if (kind == 0x90 && d2 > 0) {
                ++m.noteOns;
                m.firstNoteTick = std::min(m.firstNoteTick, tick);
                ++sounding[channel * 128 + d1];
                if (channel == 9) m.notesOnDrumChannel = true;
            } else if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
                --sounding[channel * 128 + d1];
                m.lastNoteOffTick = std::max(m.lastNoteOffTick, tick);
            }
        }
        // Negative counts, from offs without an on, are left out so they cannot cancel notes still
        // sounding.
        for (const auto& [key, count] : sounding)
            m.unmatchedNoteOns += count > 0 ? count : 0;
        if (!ended) return std::nullopt;
        lastTick = std::max(lastTick, tick);
        ++m.tracksFound;
        at = end;
    }
    // Seconds up to the last tick, through the tempo map (120 beats a minute until the first).
    double seconds = 0;
    uint32_t at = 0, us = 500000;
    for (const auto& [t, v] : tempo) {
        // The map is in tick order, so no later change can matter either.
        if (t >= lastTick) break;
        seconds += static_cast<double>(t - at) / m.division * us / 1e6;
        at = t;
        us = v;
    }
    // The stretch after the last tempo change: 960 ticks at division 480 and 500000 us make 1
    // second.
    seconds += static_cast<double>(lastTick - at) / m.division * us / 1e6;
    m.seconds = seconds;
    m.endTick = lastTick;
    return m;
}

}  // namespace formats
