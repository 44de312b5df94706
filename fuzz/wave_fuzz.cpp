// Feeds arbitrary bytes through the whole load of a sound: the wave reader, the size check,
// the conversion to the device's format and the mixer chunk. Each must take the bytes or
// refuse them with the bad-format code, never read outside them, and a sound that is taken
// never costs more than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "game/platform/audio_device.h"
#include "game/platform/dx7.h"
#include "game/platform/sound_buffer.h"
#include "game/platform/wave_format.h"
#include "runtime/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<dx7::detail::AudioDevice> device =
        dx7::detail::AudioDevice::Acquire();
    try {
        const dx7::WaveData wave = dx7::ParseWave(data, size);
        // The frames it hands out lie inside the input.
        if (wave.sampleBytes > size || (wave.sampleBytes && wave.samples < data) ||
            wave.samples + wave.sampleBytes > data + size)
            std::abort();
        const uint64_t expected = dx7::detail::ConvertedBytes(wave, device->Rate());
        try {
            const std::vector<uint8_t> pcm = dx7::detail::ConvertWave(wave, device->Rate());
            if (expected > dx7::detail::kMaxSoundBytes) std::abort();  // should have refused
            if (pcm.size() > expected || pcm.size() % 4 != 0) std::abort();
        } catch (const rt::RuntimeError& e) {
            if (e.Number() != dx7::DSERR_BADFORMAT) std::abort();
            return 0;
        }
        dx7::WAVEFORMATEX format{};
        auto buffer = dx7::detail::SoundBufferFromBytes(
            device, std::string_view(reinterpret_cast<const char*>(data), size), format);
        buffer->SetCurrentPosition(static_cast<int32_t>(size / 2));
        buffer->Play(0);
        buffer->Stop();
    } catch (const rt::RuntimeError& e) {
        if (e.Number() != dx7::DSERR_BADFORMAT) std::abort();
    }
    return 0;
}
