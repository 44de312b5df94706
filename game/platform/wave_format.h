#pragma once
// Reading a RIFF wave file from memory: PCM of 8 or 16 bits, mono or stereo, any rate.
#include <cstddef>
#include <cstdint>

namespace dx7 {

struct WaveData {
    int channels = 0, samplesPerSecond = 0, bitsPerSample = 0, blockAlign = 0;
    const uint8_t* samples = nullptr;  // into the bytes parsed
    size_t sampleBytes = 0;            // whole frames only
};

// Throws rt::RuntimeError(DSERR_BADFORMAT) for anything that is not such a wave file.
WaveData ParseWave(const uint8_t* bytes, size_t size);

}  // namespace dx7
