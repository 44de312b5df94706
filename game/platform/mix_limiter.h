#pragma once
// The last stage of the mix. Music and effects reach the mixer at half their level, so the
// mixer's 16-bit sums keep headroom where a sound meets a loud bar of music; this stage
// brings the mix back up and holds its peaks under full scale with a limiter (instant attack,
// smooth release), so what the player hears never clips.
#include <cstdint>

namespace dx7::detail {

class MixLimiter {
  public:
    // The level each source is given on its way into the mixer.
    static constexpr float kSourceLevel = 0.5f;
    // What the mix is brought back up by: each source ends at 0.8 of its own level (-1.9 dB).
    static constexpr float kMakeUp = 1.6f;
    // The largest sample the limiter lets out, a quarter of a decibel under full scale.
    static constexpr float kCeiling = 31800.0f;

    explicit MixLimiter(int rate = 44100);
    // Processes interleaved stereo frames in place; both sides share one gain, so a limited
    // peak does not move the sound's place between the speakers.
    void Process(int16_t* samples, int frames);
    float Gain() const { return gain_; }

  private:
    float gain_ = 1.0f;
    float release_;  // the share of the way back to full gain made in one frame
};

}  // namespace dx7::detail
