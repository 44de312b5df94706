#pragma once
// The one SDL audio device, shared by the sound effects and the music: opened by the first
// user, closed when the last one lets go. Sound buffers get a mixer channel each; music
// performances add their synthesised output through the mixer's music hook; the finished mix
// goes through a limiter (mix_limiter.h).
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "game/platform/mix_limiter.h"

namespace dx7::detail {

// Something the audio thread asks for music, with the device's lock held.
class MusicSource {
  public:
    virtual ~MusicSource() = default;
    // Adds `frames` stereo frames (interleaved floats) to out.
    virtual void MixInto(float* out, int frames) = 0;
};

// out[i] = mix[i] at the sources' level in the mixer (MixLimiter::kSourceLevel), rounded to
// nearest and held in 16 bits; a sample that is not a number becomes 0.
void MixToSamples(const float* mix, int count, int16_t* out);

class AudioDevice {
  public:
    // Opens the device on first use. Throws DSERR_NODRIVER when there is none.
    static std::shared_ptr<AudioDevice> Acquire();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The rate the device is opened at; SDL converts for the hardware if it must.
    static constexpr int kRate = 44100;
    int Rate() const { return rate_; }
    // The device's format is signed 16-bit stereo.
    static constexpr int kChannels = 2;
    // The device's buffer, 46 ms. Each wake-up of the audio thread costs far more than the
    // mixing it does, and at 23 ms its 43 wake-ups a second were the largest share of what the
    // title screen costs. A sound effect starts at most one buffer after it is played, within
    // the game's own 67 ms input tick.
    static constexpr int kDeviceFrames = 2048;
    // The music is handed out in steps of this many frames, whatever the device's buffer: the
    // step the synthesiser's timing and the recordings were made with.
    static constexpr int kStepFrames = 1024;

    int AllocateChannel();
    void FreeChannel(int channel);

    // Guards everything the audio thread reads of the music sources.
    std::mutex& Lock() { return lock_; }
    void AddMusic(MusicSource* source);
    void RemoveMusic(MusicSource* source);

  private:
    AudioDevice();
    static void Hook(void* device, uint8_t* stream, int length);
    static void PostMix(void* device, uint8_t* stream, int length);
    void Mix(uint8_t* stream, int length);

    int rate_ = 0;
    std::vector<bool> channelsInUse_;
    std::mutex lock_;
    std::vector<MusicSource*> music_;
    std::vector<float> mixBuffer_;
    MixLimiter limiter_;  // the audio thread's alone
};

}  // namespace dx7::detail
