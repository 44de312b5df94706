#pragma once
// Doubles the rate of a stereo stream. The synthesiser renders at half the device's rate (the
// SoundFont's instruments carry little above a quarter of it, and synthesis is most of the
// game's audio cost); a linear-phase half-band filter then fills in every second sample, so
// the images of the half-rate stream land far below what is heard, which plain repetition of
// samples would not do.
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

  private:
    static constexpr int kChunk = 512;
    static constexpr int kHistory = 2 * kHalfTaps - 1;
    // One channel's input: the last kHistory frames of the previous call, then the new ones.
    struct Channel {
        std::vector<float> buffer = std::vector<float>(kHistory + kChunk, 0.0f);
    };
    void Interpolate(Channel& channel, const float* in, int frames, float* out);

    std::array<float, kHalfTaps> taps_{};
    Channel left_, right_;
};

}  // namespace dx7::detail
