#include "game/platform/mix_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dx7::detail {

namespace {
constexpr double kReleaseSeconds = 0.08;

// The largest sample's size in a run of samples.
int PeakOf(const int16_t* samples, int count) {
    int peak = 0, i = 0;
#if defined(__SSE2__)
    __m128i high = _mm_setzero_si128(), low = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        high = _mm_max_epi16(high, s);
        low = _mm_min_epi16(low, s);
    }
    alignas(16) int16_t h[8], l[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(h), high);
    _mm_store_si128(reinterpret_cast<__m128i*>(l), low);
    for (int k = 0; k < 8; ++k)
        peak = std::max({peak, int{h[k]}, -int{l[k]}});
#endif
    for (; i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

// samples[i] = lrint(samples[i] * kMakeUp * gain), for samples whose result stays in range.
void ScaleAll(int16_t* samples, int count, float gain) {
    int i = 0;
#if defined(__SSE2__)
    // Four at a time, with the same two multiplications and the same rounding (to nearest, as
    // lrint under the default rounding mode) as one at a time, so the sound is bit-identical.
    const __m128 makeUp = _mm_set1_ps(MixLimiter::kMakeUp), g = _mm_set1_ps(gain);
    for (; i + 8 <= count; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(s, s), 16);
        const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(s, s), 16);
        const __m128 a = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(lo), makeUp), g);
        const __m128 b = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(hi), makeUp), g);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i),
                         _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
    }
#endif
    for (; i < count; ++i)
        samples[i] = static_cast<int16_t>(std::lrint(samples[i] * MixLimiter::kMakeUp * gain));
}

}  // namespace

MixLimiter::MixLimiter(int rate)
    : release_(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(rate, 1))))) {}

void MixLimiter::Process(int16_t* samples, int frames) {
    // Most buffers need no limiting: the gain is back where its release no longer moves it (1,
    // or within a rounding of it) and no peak reaches the ceiling. Then every frame keeps that
    // gain, exactly as the frame-by-frame loop below would keep it.
    if (frames > 0 && gain_ + (1.0f - gain_) * release_ == gain_) {
        const int peak = PeakOf(samples, 2 * frames);
        if (static_cast<float>(peak) * kMakeUp <= kCeiling) {
            // Silence stays as it is.
            if (peak > 0) ScaleAll(samples, 2 * frames, gain_);
            return;
        }
    }
    for (int f = 0; f < frames; ++f, samples += 2) {
        const float left = samples[0] * kMakeUp, right = samples[1] * kMakeUp;
        const float peak = std::max(std::fabs(left), std::fabs(right));
        const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
        gain_ = std::min(allowed, gain_ + (1.0f - gain_) * release_);
        samples[0] = static_cast<int16_t>(std::lrint(left * gain_));
        samples[1] = static_cast<int16_t>(std::lrint(right * gain_));
    }
}

}  // namespace dx7::detail
