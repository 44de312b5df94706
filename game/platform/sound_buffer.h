#pragma once
// Sound buffers made from wave bytes in memory: the whole load (parse, size check,
// conversion, mixer chunk) without a file, for DirectSound and the fuzzer.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "game/platform/audio_device.h"
#include "game/platform/dx7.h"
#include "game/platform/wave_format.h"

namespace dx7::detail {

// What one sound may take once converted to the device's format (six minutes at 44.1 kHz).
constexpr uint64_t kMaxSoundBytes = 64u << 20;

// The bytes the wave takes at the device's rate and format, worked out in 64 bits.
uint64_t ConvertedBytes(const WaveData& wave, int rate);
// The wave at the device's rate in signed 16-bit stereo. A wave whose converted form would
// pass kMaxSoundBytes is refused with DSERR_BADFORMAT before anything is allocated for it.
std::vector<uint8_t> ConvertWave(const WaveData& wave, int rate);
// ConvertWave over a file: the samples of all but ADPCM are read and converted a piece at a
// time, so the file is never held whole beside the converted sound. `wave` describes it
// (its samples pointer is of no use once this returns).
std::vector<uint8_t> ConvertWaveFile(const std::filesystem::path& path, int rate, WaveData& wave);
// A buffer on a mixer channel of its own, from a file or from bytes in memory; the record
// comes back describing the wave.
std::shared_ptr<DirectSoundBuffer> SoundBufferFromFile(const std::shared_ptr<AudioDevice>& device,
                                                       const std::filesystem::path& path,
                                                       WAVEFORMATEX& format);
std::shared_ptr<DirectSoundBuffer> SoundBufferFromBytes(const std::shared_ptr<AudioDevice>& device,
                                                        std::string_view bytes,
                                                        WAVEFORMATEX& format);

}  // namespace dx7::detail
