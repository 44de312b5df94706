/*
 * Walks the chunks of a RIFF wave in memory and fills a WaveData from the format, fact and data
 * chunks, stopping at the data chunk. ParseWave is ParseWaveHead with the whole file at hand. The
 * pointers in the result lead into the caller's bytes, which must therefore outlive it. Anything
 * refused leaves through Bad as an exception, so a returned WaveData has a known encoding and a
 * block size above zero, on which WaveFrames builds its count.
 */
#include "game/platform/wave_format.h"

#include <algorithm>
#include <cstring>

#include "game/platform/dx7.h"

namespace dx7 {
namespace {

// The top byte is widened to unsigned before its shift: as a plain int, a byte of 0x80 or more
// shifted by 24 would reach the sign bit.
uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

[[noreturn]] void Bad(const char* why) {
    Fail(DSERR_BADFORMAT, std::string("Not a wave file SDL decodes: ") + why);
}

}  // namespace

WaveData ParseWave(const uint8_t* bytes, size_t size) {
    return ParseWaveHead(bytes, size, size);
}

// The first size bytes are at hand, and fileBytes must be at least size, or the count of bytes
// left in the file below would wrap round.
WaveData ParseWaveHead(const uint8_t* bytes, size_t size, uint64_t fileBytes) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        Bad("no RIFF WAVE header");
    }
    WaveData wave;
    bool haveFormat = false;
    size_t pos = 12;
    // The condition promises the eight bytes of a chunk header, so neither reading the length nor
    // the subtraction for available can go out of range.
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
            wave.formatTag = tag;
            wave.channels = Le16(body + 2);
            // The mask keeps the value from turning negative as an int; the range check below then
            // decides.
            wave.samplesPerSecond = static_cast<int>(Le32(body + 4) & 0x7FFFFFFF);
            wave.blockAlign = Le16(body + 12);
            wave.bitsPerSample = Le16(body + 14);
            if (wave.channels != 1 && wave.channels != 2) Bad("not mono or stereo");
            if (wave.samplesPerSecond < 1000 || wave.samplesPerSecond > 384000) Bad("odd rate");
            const int bits = wave.bitsPerSample, frameBytes = wave.channels * bits / 8;
            // The samples in a block that the format's extension names, if it names them.
            const int named = length >= 20 && Le16(body + 16) >= 2 ? Le16(body + 18) : 0;
            switch (tag) {
                case 1:
                    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) Bad("odd PCM bits");
                    wave.encoding = WaveEncoding::kPcm;
                    if (wave.blockAlign != frameBytes) Bad("odd block size");
                    break;
                case 3:
                    if (bits != 32) Bad("not 32-bit float");
                    wave.encoding = WaveEncoding::kFloat;
                    if (wave.blockAlign != frameBytes) Bad("odd block size");
                    break;
                case 6:
                case 7:
                    if (bits != 8) Bad("not 8-bit A-law or mu-law");
                    wave.encoding = tag == 6 ? WaveEncoding::kALaw : WaveEncoding::kMuLaw;
                    if (wave.blockAlign != frameBytes) Bad("odd block size");
                    break;
                case 0x11: {
                    // A header of 4 bytes a channel, then two samples a byte.
                    if (bits != 4) Bad("not 4-bit IMA ADPCM");
                    wave.encoding = WaveEncoding::kImaAdpcm;
                    const int header = 4 * wave.channels;
                    if (wave.blockAlign <= header || wave.blockAlign % header != 0)
                        Bad("odd block size");
                    // The one added is the sample in the header. For a mono block of 256 bytes:
                    // (256 - 4) * 2 + 1 = 505 frames.
                    const int most = (wave.blockAlign - header) * 2 / wave.channels + 1;
                    if (named > most) Bad("more samples in a block than it holds");
                    wave.framesPerBlock = named ? named : most;
                    break;
                }
                case 2: {
                    // A header of 7 bytes a channel holding two samples, then two a byte.
                    if (bits != 4) Bad("not 4-bit MS ADPCM");
                    wave.encoding = WaveEncoding::kMsAdpcm;
                    const int header = 7 * wave.channels;
                    if (wave.blockAlign < header) Bad("odd block size");
                    // The same sum with two samples in the header. For a mono block of 256 bytes:
                    // (256 - 7) * 2 + 2 = 500 frames.
                    const int most = (wave.blockAlign - header) * 2 / wave.channels + 2;
                    if (named > most) Bad("more samples in a block than it holds");
                    wave.framesPerBlock = named ? named : most;
                    break;
                }
                default:
                    Bad("an encoding without a decoder");
            }
            if (wave.blockAlign <= 0 || wave.framesPerBlock <= 0) Bad("odd block size");
            wave.formatChunk = chunk;
            wave.formatChunkBytes = 8 + length;
            haveFormat = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0 && length >= 4 && length <= available) {
            // How many frames a compressed file holds: its last block may be only part full.
            wave.factFrames = Le32(body);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The block size from the format chunk is the divisor used below to round to whole
            // blocks.
            if (!haveFormat) Bad("data before format");
            // A file cut short keeps the frames it has.
            const uint64_t inFile = fileBytes - pos - 8;
            const auto bytesHere = static_cast<size_t>(std::min<uint64_t>(length, inFile));
            wave.samples = body;
            wave.dataOffset = pos + 8;
            // Drops a partial block at the end: 1003 bytes in blocks of 4 become 1000.
            wave.sampleBytes = bytesHere - bytesHere % static_cast<size_t>(wave.blockAlign);
            return wave;
        }
        // The next chunk would start beyond the bytes at hand, so the walk ends and the input is
        // refused below.
        if (length > available) break;
        // A chunk of 5 bytes moves pos on by 8 + 5 + 1 = 14.
        pos += 8 + length + (length & 1);  // chunks are padded to even sizes
    }
    Bad("no sample data");
}

// Three mono IMA blocks of 505 frames give 1515, and a fact chunk saying 1200 lowers that to 1200.
// For the other encodings the fact chunk is ignored and a block is one frame.
uint64_t WaveFrames(const WaveData& wave) {
    if (wave.blockAlign <= 0) return 0;
    const uint64_t frames = wave.sampleBytes / static_cast<uint64_t>(wave.blockAlign) *
                            static_cast<uint64_t>(std::max(1, wave.framesPerBlock));
    return IsAdpcm(wave) && wave.factFrames > 0 ? std::min<uint64_t>(frames, wave.factFrames)
                                                : frames;
}

}  // namespace dx7
