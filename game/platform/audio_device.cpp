/*
 * Mix sums the music as floats when the mixer calls its music hook and writes it out as 16-bit
 * samples; the mixer lays the sound channels over that, and PostMix limits the sum in place. Both
 * callbacks run on the audio thread, so lock_ guards the list of sources. The list holds plain
 * pointers, so a source must be removed before it is destroyed.
 */
#include "game/platform/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/platform/dx7.h"
#include "game/platform/sdl_init.h"

namespace dx7::detail {

std::shared_ptr<AudioDevice> AudioDevice::Acquire() {
    static std::weak_ptr<AudioDevice> current;
    if (auto device = current.lock()) return device;
    // The constructor is private, so make_shared cannot reach it. If opening throws, nothing is
    // stored and the next call tries again.
    std::shared_ptr<AudioDevice> device(new AudioDevice);
    current = device;
    return device;
}

AudioDevice::AudioDevice() {
    if (!InitSdlSubSystem(SDL_INIT_AUDIO)) {
        Fail(DSERR_NODRIVER, std::string("No sound driver: ") + SDL_GetError());
    }
    // Exactly 16-bit stereo at 44.1 kHz; SDL converts for the hardware if it must.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kDeviceFrames, nullptr, 0) != 0) {
        // Copied before the quit, which could replace it. The destructor does not run when the
        // constructor throws, so the subsystem is given back here.
        const std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        Fail(DSERR_NODRIVER, "No sound device: " + why);
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    rate_ = frequency;
    // SDL_mixer opens with channels of its own; dropping them makes its count match
    // channelsInUse_, which starts empty.
    Mix_AllocateChannels(0);
    mixBuffer_.resize(kStepFrames * kChannels);
    limiter_ = MixLimiter(rate_);
    Mix_HookMusic(&AudioDevice::Hook, this);
    Mix_SetPostMix(&AudioDevice::PostMix, this);
}

// The hooks go first, so the audio thread no longer enters this object while it is taken apart.
AudioDevice::~AudioDevice() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// With channels 0 and 2 in use this returns 1; with 0 to 2 all in use it grows the mixer to four
// and returns 3.
int AudioDevice::AllocateChannel() {
    auto free = std::find(channelsInUse_.begin(), channelsInUse_.end(), false);
    if (free == channelsInUse_.end()) {
        channelsInUse_.push_back(true);
        Mix_AllocateChannels(static_cast<int>(channelsInUse_.size()));
        return static_cast<int>(channelsInUse_.size()) - 1;
    }
    *free = true;
    return static_cast<int>(free - channelsInUse_.begin());
}

void AudioDevice::FreeChannel(int channel) {
    Mix_HaltChannel(channel);
    channelsInUse_[static_cast<size_t>(channel)] = false;
}

void AudioDevice::AddMusic(MusicSource* source) {
    std::lock_guard guard(lock_);
    music_.push_back(source);
}

// Waits for a running Mix to finish, so once this returns the audio thread no longer uses the
// source.
void AudioDevice::RemoveMusic(MusicSource* source) {
    std::lock_guard guard(lock_);
    music_.erase(std::remove(music_.begin(), music_.end(), source), music_.end());
}

void AudioDevice::Hook(void* device, uint8_t* stream, int length) {
    static_cast<AudioDevice*>(device)->Mix(stream, length);
}

void AudioDevice::PostMix(void* device, uint8_t* stream, int length) {
    const int frames = length / static_cast<int>(sizeof(int16_t) * kChannels);
    static_cast<AudioDevice*>(device)->limiter_.Process(reinterpret_cast<int16_t*>(stream), frames);
}

void MixToSamples(const float* mix, int count, int16_t* out) {
    constexpr float kScale = 32767.0f * MixLimiter::kSourceLevel;
    int i = 0;
#if defined(__SSE2__)
    // Four at a time with the same multiplication, bounds and rounding as one at a time, so
    // the sound is bit-identical; a sample that is not a number becomes 0 there as here.
    const __m128 scale = _mm_set1_ps(kScale), low = _mm_set1_ps(-32768.0f),
                 high = _mm_set1_ps(32767.0f);
    const auto convert = [&](const float* from) {
        __m128 v = _mm_mul_ps(_mm_loadu_ps(from), scale);
        // A NaN is unordered even with itself, so its mask is zero and the value becomes 0.
        v = _mm_and_ps(v, _mm_cmpord_ps(v, v));
        return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(v, low), high));
    };
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packs_epi32(convert(mix + i), convert(mix + i + 4)));
#endif
    for (; i < count; ++i) {
        const float v = std::clamp(mix[i] * kScale, -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(std::lrint(v));
    }
}

void AudioDevice::Mix(uint8_t* stream, int length) {
    // The mixer hands over silence; the music is written in, step by step, and the sound
    // channels go on top.
    std::lock_guard guard(lock_);
    if (music_.empty()) return;
    auto* out = reinterpret_cast<int16_t*>(stream);
    int frames = length / static_cast<int>(sizeof(int16_t) * kChannels);
    while (frames > 0) {
        // A request of 2048 frames makes two steps of 1024; one of 1500 makes 1024 and 476.
        const int n = std::min(frames, kStepFrames);
        std::fill_n(mixBuffer_.begin(), n * kChannels, 0.0f);
        for (MusicSource* source : music_)
            source->MixInto(mixBuffer_.data(), n);
        MixToSamples(mixBuffer_.data(), n * kChannels, out);
        out += n * kChannels;
        frames -= n;
    }
}

}  // namespace dx7::detail
