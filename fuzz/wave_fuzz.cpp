// Feeds arbitrary bytes to the wave file reader: it must take them or refuse them with the
// bad-format code, never read outside the buffer.
#include <cstddef>
#include <cstdint>

#include "game/platform/wave_format.h"
#include "runtime/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const dx7::WaveData wave = dx7::ParseWave(data, size);
        // The frames it hands out lie inside the input.
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < wave.sampleBytes; i += 97)
            sink = sink ^ wave.samples[i];
        if (wave.sampleBytes) sink = sink ^ wave.samples[wave.sampleBytes - 1];
    } catch (const rt::RuntimeError&) {
    }
    return 0;
}
