/*
 * Walks the chunks of a RIFF file in memory, checks the format chunk and returns a view of the
 * first data chunk. The samples are not copied, so the caller's bytes must outlive the result. The
 * format chunk has to come before the data; chunks of other kinds are skipped.
 */
#include "game/platform/wave_format.h"

#include <cstring>

#include "game/platform/dx7.h"

namespace dx7 {
namespace {

uint32_t Le32(const uint8_t* p) {
    // The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

[[noreturn]] void Bad(const char* why) {
    Fail(DSERR_BADFORMAT, std::string("Not a PCM wave file: ") + why);
}

}  // namespace

WaveData ParseWave(const uint8_t* bytes, size_t size) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        Bad("no RIFF WAVE header");
    }
    WaveData wave;
    bool haveFormat = false;
    size_t pos = 12;
    // Needs a whole 8-byte chunk header, which also keeps the subtraction for available from
    // wrapping.
    while (pos + 8 <= size) {
        const uint8_t* chunk = bytes + pos;
        const size_t length = Le32(chunk + 4);
        const size_t available = size - pos - 8;
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > available) Bad("short format chunk");
            uint16_t tag = Le16(body);
            // WAVE_FORMAT_EXTENSIBLE names its real format in the first bytes of a GUID.
            if (tag == 0xFFFE && length >= 26) tag = Le16(body + 24);
            wave.channels = Le16(body + 2);
            wave.samplesPerSecond = static_cast<int>(Le32(body + 4) & 0x7FFFFFFF);
            wave.blockAlign = Le16(body + 12);
            wave.bitsPerSample = Le16(body + 14);
            if (tag != 1) Bad("not PCM");
            if (wave.channels != 1 && wave.channels != 2) Bad("not mono or stereo");
            if (wave.bitsPerSample != 8 && wave.bitsPerSample != 16) Bad("not 8 or 16 bits");
            if (wave.samplesPerSecond < 1000 || wave.samplesPerSecond > 384000) Bad("odd rate");
            // With the checks above, this leaves blockAlign at 1, 2 or 4, so the remainder taken
            // below never divides by zero.
            if (wave.blockAlign != wave.channels * wave.bitsPerSample / 8) Bad("odd block size");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) Bad("data before format");
            // A file cut short keeps the frames it has.
            const size_t bytesHere = length < available ? length : available;
            wave.samples = body;
            // Drops a partial last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame, keep 8.
            wave.sampleBytes = bytesHere - bytesHere % static_cast<size_t>(wave.blockAlign);
            return wave;
        }
        if (length > available) break;
        pos += 8 + length + (length & 1);  // chunks are padded to even sizes
    }
    Bad("no sample data");
}

}  // namespace dx7
