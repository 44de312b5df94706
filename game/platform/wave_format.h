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
    int framesPerBlock = 1;                // more than one only for ADPCM
    uint32_t factFrames = 0;               // the frames a "fact" chunk says it holds, if any
    const uint8_t* samples = nullptr;      // into the bytes parsed
    size_t sampleBytes = 0;                // whole blocks only
    size_t dataOffset = 0;                 // where the samples start in the file
    const uint8_t* formatChunk = nullptr;  // "fmt " and all, for a decoder that reads it
    size_t formatChunkBytes = 0;
};

// Throws rt::RuntimeError(DSERR_BADFORMAT) for anything that is not such a wave file.
WaveData ParseWave(const uint8_t* bytes, size_t size);

// The same from the start of a file of fileBytes: the data chunk may run past what is at
// hand (its samples are then read from the file at dataOffset); every chunk before it must
// lie within those bytes.
WaveData ParseWaveHead(const uint8_t* head, size_t headBytes, uint64_t fileBytes);

// The frames the samples hold once decoded (for ADPCM, at most that many).
uint64_t WaveFrames(const WaveData& wave);

// ADPCM is packed in blocks that only a whole decoder reads.
inline bool IsAdpcm(const WaveData& wave) {
    return wave.encoding == WaveEncoding::kImaAdpcm || wave.encoding == WaveEncoding::kMsAdpcm;
}

}  // namespace dx7
