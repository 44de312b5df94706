#pragma once
// Reading a RIFF wave file from memory: every encoding SDL decodes (PCM of 8, 16, 24 or 32
// bits, 32-bit float, A-law, µ-law, IMA and Microsoft ADPCM), mono or stereo, any rate.
#include <cstddef>
#include <cstdint>

namespace dx7 {

enum class WaveEncoding { kPcm, kFloat, kALaw, kMuLaw, kImaAdpcm, kMsAdpcm };

struct WaveData {
    int channels = 0, samplesPerSecond = 0, bitsPerSample = 0, blockAlign = 0;
    int formatTag = 1;  // as the file names it (1 PCM, 3 float, 6 A-law, 7 µ-law, 2, 0x11)
    WaveEncoding encoding = WaveEncoding::kPcm;
    int framesPerBlock = 1;            // more than one only for ADPCM
    const uint8_t* samples = nullptr;  // into the bytes parsed
    size_t sampleBytes = 0;            // whole blocks only
    const uint8_t* file = nullptr;     // the whole file, for a decoder that reads it itself
    size_t fileBytes = 0;
};

// Throws rt::RuntimeError(DSERR_BADFORMAT) for anything that is not such a wave file.
WaveData ParseWave(const uint8_t* bytes, size_t size);

// The frames the samples hold once decoded (for ADPCM, at most that many).
uint64_t WaveFrames(const WaveData& wave);

// ADPCM is packed in blocks that only a whole decoder reads.
inline bool IsAdpcm(const WaveData& wave) {
    return wave.encoding == WaveEncoding::kImaAdpcm || wave.encoding == WaveEncoding::kMsAdpcm;
}

}  // namespace dx7
