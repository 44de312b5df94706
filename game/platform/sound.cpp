// DirectSound: static buffers made from wave files, each on a mixer channel of its own.
#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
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
          sourceFramesPerBlock_(wave.framesPerBlock),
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
        const double frame =
            static_cast<double>(position / sourceBlockAlign_) * sourceFramesPerBlock_;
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
    int sourceBlockAlign_, sourceFramesPerBlock_, sourceRate_;
    Mix_Chunk whole_{}, fromPosition_{};
};

}  // namespace

uint64_t ConvertedBytes(const WaveData& wave, int rate) {
    if (wave.blockAlign <= 0 || wave.samplesPerSecond <= 0) return 0;
    const uint64_t frames = WaveFrames(wave);
    return (frames * static_cast<uint64_t>(rate) + static_cast<uint64_t>(wave.samplesPerSecond) -
            1) /
           static_cast<uint64_t>(wave.samplesPerSecond) * kDeviceFrameBytes;
}

namespace {

int16_t MuLaw(uint8_t byte) {
    const int u = ~byte & 0xFF;
    const int magnitude = ((((u & 0x0F) << 3) + 0x84) << ((u >> 4) & 7)) - 0x84;
    return static_cast<int16_t>((u & 0x80) ? -magnitude : magnitude);
}

int16_t ALaw(uint8_t byte) {
    const int a = byte ^ 0x55;
    const int exponent = (a >> 4) & 7, mantissa = a & 0x0F;
    const int magnitude =
        exponent == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (exponent - 1);
    return static_cast<int16_t>((a & 0x80) ? magnitude : -magnitude);
}

// The format the stream takes the file's samples in, and the bytes of one of them there.
struct StreamInput {
    SDL_AudioFormat format;
    int bytes;
};

StreamInput InputFor(const WaveData& wave) {
    switch (wave.encoding) {
        case WaveEncoding::kFloat:
            return {AUDIO_F32LSB, 4};
        case WaveEncoding::kALaw:
        case WaveEncoding::kMuLaw:
        case WaveEncoding::kImaAdpcm:
        case WaveEncoding::kMsAdpcm:
            return {AUDIO_S16SYS, 2};
        default:
            break;
    }
    switch (wave.bitsPerSample) {
        case 8:
            return {AUDIO_U8, 1};
        case 16:
            return {AUDIO_S16LSB, 2};
        default:
            return {AUDIO_S32SYS, 4};  // 24 bits are widened to 32
    }
}

// Whole ADPCM blocks, decoded by SDL's own decoder as a wave of their own: each block
// starts afresh, so a piece of blocks decodes as it would in the whole file.
void DecodeAdpcm(const WaveData& wave, const uint8_t* in, size_t n, std::vector<uint8_t>& out) {
    std::string file = "RIFF";
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const size_t format = wave.formatChunkBytes + (wave.formatChunkBytes & 1);
    put32(static_cast<uint32_t>(4 + format + 8 + n));
    file += "WAVE";
    file.append(reinterpret_cast<const char*>(wave.formatChunk), wave.formatChunkBytes);
    if (wave.formatChunkBytes & 1) file.push_back('\0');
    file += "data";
    put32(static_cast<uint32_t>(n));
    file.append(reinterpret_cast<const char*>(in), n);
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!source || !SDL_LoadWAV_RW(source, 1, &spec, &buffer, &length)) {
        Fail(DSERR_BADFORMAT, std::string("The wave cannot be decoded: ") + SDL_GetError());
    }
    const std::unique_ptr<Uint8, void (*)(void*)> owned(buffer, SDL_free);
    const size_t most = n / static_cast<size_t>(wave.blockAlign) *
                        static_cast<size_t>(wave.framesPerBlock) *
                        static_cast<size_t>(wave.channels) * 2;
    if (spec.format != AUDIO_S16SYS || spec.channels != wave.channels || length > most) {
        Fail(DSERR_BADFORMAT, "The wave decodes to another format than it declares");
    }
    out.assign(buffer, buffer + length);
}

// A piece of the file's samples as the stream takes them: as they are, or widened into
// scratch (24-bit PCM to 32, A-law and µ-law to 16 bits, ADPCM decoded).
std::pair<const uint8_t*, size_t> StreamPiece(const WaveData& wave, const uint8_t* in, size_t n,
                                              std::vector<uint8_t>& scratch) {
    if (IsAdpcm(wave)) {
        DecodeAdpcm(wave, in, n, scratch);
        return {scratch.data(), scratch.size()};
    }
    if (wave.encoding == WaveEncoding::kALaw || wave.encoding == WaveEncoding::kMuLaw) {
        scratch.resize(n * 2);
        auto* out = reinterpret_cast<int16_t*>(scratch.data());
        for (size_t i = 0; i < n; ++i)
            out[i] = wave.encoding == WaveEncoding::kALaw ? ALaw(in[i]) : MuLaw(in[i]);
        return {scratch.data(), scratch.size()};
    }
    if (wave.encoding == WaveEncoding::kPcm && wave.bitsPerSample == 24) {
        scratch.resize(n / 3 * 4);
        auto* out = reinterpret_cast<int32_t*>(scratch.data());
        for (size_t i = 0; i < n / 3; ++i)
            out[i] = static_cast<int32_t>(static_cast<uint32_t>(in[3 * i]) << 8 |
                                          static_cast<uint32_t>(in[3 * i + 1]) << 16 |
                                          static_cast<uint32_t>(in[3 * i + 2]) << 24);
        return {scratch.data(), scratch.size()};
    }
    return {in, n};
}

// Through a stream a piece at a time, into a buffer of the size worked out beforehand, so a
// sound within the limit needs little more than its converted size. piece(at, n) gives the n
// bytes of samples from byte at.
template <typename PieceSource>
std::vector<uint8_t> ConvertPieces(const WaveData& wave, int rate, PieceSource&& piece) {
    const uint64_t converted = ConvertedBytes(wave, rate);
    if (converted > kMaxSoundBytes) {
        Fail(DSERR_BADFORMAT, "The sound would take " + std::to_string(converted >> 20) +
                                  " MB at the device's rate, more than the limit of " +
                                  std::to_string(kMaxSoundBytes >> 20) + " MB");
    }
    const StreamInput input = InputFor(wave);
    std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> stream(
        SDL_NewAudioStream(input.format, static_cast<Uint8>(wave.channels), wave.samplesPerSecond,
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
    std::vector<uint8_t> scratch;
    uint64_t decoded = 0;  // bytes of decoded ADPCM so far
    // Whole blocks a piece (ADPCM's may be larger than a piece).
    const auto block = static_cast<size_t>(wave.blockAlign);
    const size_t step = std::max(block, kPieceBytes - kPieceBytes % block);
    for (size_t at = 0; at < wave.sampleBytes; at += step) {
        const size_t size = std::min(step, wave.sampleBytes - at);
        auto [bytes, n] = StreamPiece(wave, piece(at, size), size, scratch);
        // Decoded ADPCM ends where its frame count says, within its last block.
        if (IsAdpcm(wave)) {
            const uint64_t frameBytes = 2 * static_cast<uint64_t>(wave.channels);
            n = static_cast<size_t>(std::min<uint64_t>(n, WaveFrames(wave) * frameBytes - decoded));
            decoded += n;
        }
        if (SDL_AudioStreamPut(stream.get(), bytes, static_cast<int>(n)) != 0) {
            Fail(DSERR_BADFORMAT, std::string("Converting the wave failed: ") + SDL_GetError());
        }
        drain();
    }
    // The resampler holds back the end of the sound as look-ahead, which flushing does not
    // give back in full: a little silence behind it brings the whole sound out, and the
    // output is cut to the converted length.
    if (wave.sampleBytes > 0) {
        const std::vector<uint8_t> silence(
            kTailFrames * static_cast<size_t>(wave.channels * input.bytes),
            input.format == AUDIO_U8 ? 128 : 0);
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

}  // namespace

std::vector<uint8_t> ConvertWave(const WaveData& wave, int rate) {
    return ConvertPieces(wave, rate, [&](size_t at, size_t) { return wave.samples + at; });
}

namespace {

std::shared_ptr<DirectSoundBuffer> MakeBuffer(const std::shared_ptr<AudioDevice>& device,
                                              std::vector<uint8_t> pcm, const WaveData& wave,
                                              WAVEFORMATEX& format) {
    format.nFormatTag = static_cast<int16_t>(wave.formatTag);
    format.nChannels = static_cast<int16_t>(wave.channels);
    format.lSamplesPerSec = wave.samplesPerSecond;
    format.nBitsPerSample = static_cast<int16_t>(wave.bitsPerSample);
    format.nBlockAlign = static_cast<int16_t>(wave.blockAlign);
    format.lAvgBytesPerSec = static_cast<int32_t>(static_cast<int64_t>(wave.samplesPerSecond) *
                                                  wave.blockAlign / wave.framesPerBlock);
    format.nSize = 0;
    format.lExtra = 0;
    return std::make_shared<SoundBuffer>(device, std::move(pcm), wave);
}

using rt::ReadAt;

}  // namespace

std::shared_ptr<DirectSoundBuffer> SoundBufferFromBytes(const std::shared_ptr<AudioDevice>& device,
                                                        std::string_view bytes,
                                                        WAVEFORMATEX& format) {
    const WaveData wave = ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return MakeBuffer(device, ConvertWave(wave, device->Rate()), wave, format);
}

std::vector<uint8_t> ConvertWaveFile(const std::filesystem::path& path, int rate, WaveData& wave) {
    const rt::FileHandle file = rt::OpenRegularFile(path);
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) throw rt::RuntimeError(rt::kPathFileAccess);
    const auto size = static_cast<uint64_t>(st.st_size);
    // Too large a file is refused, saying why, by the whole read, and so is a file whose
    // samples are not where its first piece says.
    std::string bytes;
    const auto whole = [&] {
        bytes = rt::ReadWholeFile(path, kMaxWaveBytes);
        wave = ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return ConvertWave(wave, rate);
    };
    std::vector<uint8_t> head(kPieceBytes);
    if (size > kMaxWaveBytes || size <= kPieceBytes ||
        !ReadAt(file.Get(), head.data(), head.size(), 0))
        return whole();
    try {
        wave = ParseWaveHead(head.data(), head.size(), size);
    } catch (const rt::RuntimeError&) {
        return whole();
    }
    // The samples come from the file a piece at a time: the file is never held whole.
    wave.samples = nullptr;
    std::vector<uint8_t> piece;
    return ConvertPieces(wave, rate, [&](size_t at, size_t n) {
        piece.resize(n);
        if (!ReadAt(file.Get(), piece.data(), n, wave.dataOffset + at))
            Fail(DSERR_BADFORMAT, "The wave file changed while it was read");
        return piece.data();
    });
}

std::shared_ptr<DirectSoundBuffer> SoundBufferFromFile(const std::shared_ptr<AudioDevice>& device,
                                                       const std::filesystem::path& path,
                                                       WAVEFORMATEX& format) {
    WaveData wave;
    std::vector<uint8_t> pcm = ConvertWaveFile(path, device->Rate(), wave);
    return MakeBuffer(device, std::move(pcm), wave, format);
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
        return SoundBufferFromFile(device_, ResolveFile(file), format);
    }

  private:
    std::shared_ptr<AudioDevice> device_;
};

}  // namespace

std::shared_ptr<DirectSound> MakeDirectSound() {
    return std::make_shared<Sound>();
}

}  // namespace dx7::detail
