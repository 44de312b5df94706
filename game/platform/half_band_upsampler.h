#pragma once
// Doubles the rate of a stereo stream. The synthesiser renders at half the device's rate (the
// SoundFont's instruments carry little above a quarter of it, and synthesis is most of the
// game's audio cost); a linear-phase half-band filter then fills in every second sample, so
// the images of the half-rate stream land far below what is heard, which plain repetition of
// samples would not do.
#include <algorithm>
#include <array>
#include <vector>

namespace dx7::detail {

class HalfBandUpsampler {
  public:
    // Taps on each side of the filled-in sample: flat to 9 kHz at a 44.1 kHz output (-0.8 dB
    // at 10 kHz), images of everything below 9 kHz at least 68 dB down.
    static constexpr int kHalfTaps = 12;
    // The output lags the input by this many input frames.
    static constexpr int kLatency = kHalfTaps;

    HalfBandUpsampler();
    // Reads `frames` frames from left and right, writes 2 * frames interleaved stereo frames
    // to out. Successive calls continue one stream.
    void Process(const float* left, const float* right, int frames, float* out);
    // Forgets the stream so far: the next call starts one anew.
    void Reset();

  private:
    static constexpr int kChunk = 512;
    static constexpr int kHistory = 2 * kHalfTaps - 1;
    // One channel's input: the last kHistory frames of the previous call, then the new ones.
    struct Channel {
        std::vector<float> buffer = std::vector<float>(kHistory + kChunk, 0.0f);
    };
    void Interpolate(int frames, float* out) const;

    std::array<float, kHalfTaps> taps_{};
    Channel left_, right_;
};

// A half-rate stereo source doubled for requests of any length: an odd request leaves one
// doubled frame over, which starts the next request, so the source is read as one stream
// however the requests fall.
class RateDoubler {
  public:
    static constexpr int kBlock = 1024;

    // Adds `frames` doubled frames (interleaved stereo) to out, asking source(left, right, n)
    // for the next n <= kBlock half-rate frames as it needs them.
    template <typename Source>
    void Render(float* out, int frames, Source&& source) {
        if (frames > 0 && hasSpare_) {
            out[0] += spare_[0];
            out[1] += spare_[1];
            out += 2;
            --frames;
            hasSpare_ = false;
        }
        while (frames > 0) {
            const int half = std::min((frames + 1) / 2, kBlock);
            source(left_.data(), right_.data(), half);
            upsampler_.Process(left_.data(), right_.data(), half, doubled_.data());
            const int n = std::min(frames, 2 * half);
            AddInto(out, doubled_.data(), 2 * n);
            if (n < 2 * half) {
                spare_ = {doubled_[static_cast<size_t>(2 * n)],
                          doubled_[static_cast<size_t>(2 * n + 1)]};
                hasSpare_ = true;
            }
            out += 2 * n;
            frames -= n;
        }
    }

    // Forgets the stream so far, and the frame left over.
    void Reset() {
        upsampler_.Reset();
        hasSpare_ = false;
    }

  private:
    static void AddInto(float* out, const float* add, int count);

    std::vector<float> left_ = std::vector<float>(kBlock), right_ = std::vector<float>(kBlock);
    std::vector<float> doubled_ = std::vector<float>(4 * kBlock);
    HalfBandUpsampler upsampler_;
    std::array<float, 2> spare_{};
    bool hasSpare_ = false;
};

}  // namespace dx7::detail
