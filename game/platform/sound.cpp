// DirectSound: static buffers made from wave files, each on a mixer channel of its own.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/audio_device.h"
#include "game/platform/dx7.h"
#include "game/platform/factories.h"
#include "game/platform/file_path.h"
#include "game/platform/sound_buffer.h"
#include "game/platform/wave_format.h"
#include "runtime/textfile.h"

namespace dx7::detail {
namespace {

constexpr size_t kMaxWaveBytes = 64u << 20;
constexpr size_t kDeviceFrameBytes = sizeof(int16_t) * AudioDevice::kChannels;
constexpr size_t kPieceBytes = 64u << 10;
constexpr size_t kTailFrames = 1024;

// The whole sound, converted once to the device's format, so playing it touches nothing
// but the mixer's channel.
class SoundBuffer : public DirectSoundBuffer {
  public:
    SoundBuffer(std::shared_ptr<AudioDevice> device, std::vector<uint8_t> pcm, const WaveData& wave)
        : device_(std::move(device)),
          pcm_(std::move(pcm)),
          channel_(device_->AllocateChannel()),
          sourceBlockAlign_(wave.blockAlign),
          sourceRate_(wave.samplesPerSecond) {
        whole_.allocated = 0;
        whole_.abuf = pcm_.data();
        whole_.alen = static_cast<Uint32>(pcm_.size());
        // Half level into the mixer: the mix's last stage brings it back up (mix_limiter.h).
        whole_.volume = static_cast<Uint8>(MIX_MAX_VOLUME * MixLimiter::kSourceLevel);
        fromPosition_ = whole_;
    }
    ~SoundBuffer() override { device_->FreeChannel(channel_); }

    void Play(int32_t flags) override {
        Mix_Chunk* chunk = fromPosition_.abuf == whole_.abuf ? &whole_ : &fromPosition_;
        if (chunk->alen == 0) return;  // an empty sound has nothing to play
        if (Mix_PlayChannel(channel_, chunk, (flags & DSBPLAY_LOOPING) ? -1 : 0) < 0) {
            Fail(DSERR_BUFFERLOST, std::string("The mixer refused the sound: ") + Mix_GetError());
        }
    }
    void Stop() override { Mix_HaltChannel(channel_); }
    // The position is in bytes of the file's own format, as the wave file counts them.
    void SetCurrentPosition(int32_t position) override {
        if (position < 0) Fail(DSERR_INVALIDPARAM, "Negative play position");
        const double frame = static_cast<double>(position / sourceBlockAlign_);
        const auto deviceFrame = static_cast<size_t>(frame * device_->Rate() / sourceRate_);
        const size_t offset = std::min(pcm_.size(), deviceFrame * kFrameBytes);
        fromPosition_.abuf = pcm_.data() + offset;
        fromPosition_.alen = static_cast<Uint32>(pcm_.size() - offset);
    }
    bool IsPlaying() override {
        const Mix_Chunk* playing = Mix_GetChunk(channel_);
        return Mix_Playing(channel_) && (playing == &whole_ || playing == &fromPosition_);
    }

  private:
    static constexpr size_t kFrameBytes = sizeof(int16_t) * AudioDevice::kChannels;
    std::shared_ptr<AudioDevice> device_;
    std::vector<uint8_t> pcm_;
    int channel_;
    int sourceBlockAlign_, sourceRate_;
    Mix_Chunk whole_{}, fromPosition_{};
};

}  // namespace

uint64_t ConvertedBytes(const WaveData& wave, int rate) {
    if (wave.blockAlign <= 0 || wave.samplesPerSecond <= 0) return 0;
    const uint64_t frames = wave.sampleBytes / static_cast<uint64_t>(wave.blockAlign);
    return (frames * static_cast<uint64_t>(rate) + static_cast<uint64_t>(wave.samplesPerSecond) -
            1) /
           static_cast<uint64_t>(wave.samplesPerSecond) * kDeviceFrameBytes;
}

// Through a stream a piece at a time, into a buffer of the size worked out beforehand, so a
// sound within the limit needs little more than its converted size.
std::vector<uint8_t> ConvertWave(const WaveData& wave, int rate) {
    const uint64_t converted = ConvertedBytes(wave, rate);
    if (converted > kMaxSoundBytes) {
        Fail(DSERR_BADFORMAT, "The sound would take " + std::to_string(converted >> 20) +
                                  " MB at the device's rate, more than the limit of " +
                                  std::to_string(kMaxSoundBytes >> 20) + " MB");
    }
    const SDL_AudioFormat from = wave.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> stream(
        SDL_NewAudioStream(from, static_cast<Uint8>(wave.channels), wave.samplesPerSecond,
                           AUDIO_S16SYS, AudioDevice::kChannels, rate),
        SDL_FreeAudioStream);
    if (!stream) {
        Fail(DSERR_BADFORMAT, std::string("The device cannot take this wave: ") + SDL_GetError());
    }
    std::vector<uint8_t> pcm;
    pcm.reserve(static_cast<size_t>(converted));
    // Takes what the stream has ready, up to the converted length; beyond it is only the
    // silence put behind the sound, and it is dropped.
    auto drain = [&] {
        const int available = SDL_AudioStreamAvailable(stream.get());
        if (available <= 0) return;
        const size_t room = static_cast<size_t>(converted) - pcm.size();
        const size_t take = std::min(room, static_cast<size_t>(available));
        if (take < static_cast<size_t>(available)) {
            std::vector<uint8_t> rest(static_cast<size_t>(available));
            const int got = SDL_AudioStreamGet(stream.get(), rest.data(), available);
            const size_t kept = std::min(take, static_cast<size_t>(std::max(0, got)));
            pcm.insert(pcm.end(), rest.begin(), rest.begin() + static_cast<long>(kept));
            return;
        }
        const size_t at = pcm.size();
        pcm.resize(at + take);
        const int got = SDL_AudioStreamGet(stream.get(), pcm.data() + at, static_cast<int>(take));
        pcm.resize(at + static_cast<size_t>(std::max(0, got)));
    };
    const size_t piece = kPieceBytes - kPieceBytes % static_cast<size_t>(wave.blockAlign);
    for (size_t at = 0; at < wave.sampleBytes; at += piece) {
        const size_t n = std::min(piece, wave.sampleBytes - at);
        if (SDL_AudioStreamPut(stream.get(), wave.samples + at, static_cast<int>(n)) != 0) {
            Fail(DSERR_BADFORMAT, std::string("Converting the wave failed: ") + SDL_GetError());
        }
        drain();
    }
    // The resampler holds back the end of the sound as look-ahead, which flushing does not
    // give back in full: a little silence behind it brings the whole sound out, and the
    // output is cut to the converted length.
    if (wave.sampleBytes > 0) {
        const std::vector<uint8_t> silence(kTailFrames * static_cast<size_t>(wave.blockAlign),
                                           wave.bitsPerSample == 8 ? 128 : 0);
        if (SDL_AudioStreamPut(stream.get(), silence.data(), static_cast<int>(silence.size())) !=
            0) {
            Fail(DSERR_BADFORMAT, std::string("Converting the wave failed: ") + SDL_GetError());
        }
        drain();
    }
    if (SDL_AudioStreamFlush(stream.get()) != 0) {
        Fail(DSERR_BADFORMAT, std::string("Converting the wave failed: ") + SDL_GetError());
    }
    drain();
    // Whole device frames only.
    pcm.resize(pcm.size() - pcm.size() % kDeviceFrameBytes);
    return pcm;
}

std::shared_ptr<DirectSoundBuffer> SoundBufferFromBytes(const std::shared_ptr<AudioDevice>& device,
                                                        std::string_view bytes,
                                                        WAVEFORMATEX& format) {
    const WaveData wave = ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::vector<uint8_t> pcm = ConvertWave(wave, device->Rate());
    format.nFormatTag = 1;
    format.nChannels = static_cast<int16_t>(wave.channels);
    format.lSamplesPerSec = wave.samplesPerSecond;
    format.nBitsPerSample = static_cast<int16_t>(wave.bitsPerSample);
    format.nBlockAlign = static_cast<int16_t>(wave.blockAlign);
    format.lAvgBytesPerSec = wave.samplesPerSecond * wave.blockAlign;
    format.nSize = 0;
    format.lExtra = 0;
    return std::make_shared<SoundBuffer>(device, std::move(pcm), wave);
}

namespace {

class Sound : public DirectSound {
  public:
    Sound() : device_(AudioDevice::Acquire()) {}

    void SetCooperativeLevel(QWidget*, int32_t flags) override {
        constexpr int32_t kNormal = 1, kWritePrimary = 4;
        if (flags < kNormal || flags > kWritePrimary) Fail(DSERR_INVALIDPARAM, "Unknown level");
        // Every level shares the mixer with the music; none takes the device from others.
    }

    // The file's own format wins over the record; the record comes back describing it.
    std::shared_ptr<DirectSoundBuffer> CreateSoundBufferFromFile(const std::string& file,
                                                                 DSBUFFERDESC&,
                                                                 WAVEFORMATEX& format) override {
        return SoundBufferFromBytes(device_, rt::ReadWholeFile(ResolveFile(file), kMaxWaveBytes),
                                    format);
    }

  private:
    std::shared_ptr<AudioDevice> device_;
};

}  // namespace

std::shared_ptr<DirectSound> MakeDirectSound() {
    return std::make_shared<Sound>();
}

}  // namespace dx7::detail
