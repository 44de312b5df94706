#include "game/platform/half_band_upsampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace dx7::detail {
namespace {

// The modified Bessel function I0, for the Kaiser window.
double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

HalfBandUpsampler::HalfBandUpsampler() {
    // A Kaiser-windowed sinc sampled half-way between the input samples; its sum is scaled so
    // that a steady signal comes through at exactly its level.
    constexpr double kBeta = 7.0;
    double sum = 0;
    std::array<double, kHalfTaps> c{};
    for (int j = 0; j < kHalfTaps; ++j) {
        const double t = j + 0.5;
        const double r = t / kHalfTaps;
        const double window = BesselI0(kBeta * std::sqrt(1 - r * r)) / BesselI0(kBeta);
        c[static_cast<size_t>(j)] =
            std::sin(std::numbers::pi * t) / (std::numbers::pi * t) * window;
        sum += 2 * c[static_cast<size_t>(j)];
    }
    for (size_t j = 0; j < c.size(); ++j)
        taps_[j] = static_cast<float>(c[j] / sum);
}

void HalfBandUpsampler::Process(const float* left, const float* right, int frames, float* out) {
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        std::copy_n(left, n, left_.buffer.data() + kHistory);
        std::copy_n(right, n, right_.buffer.data() + kHistory);
        Interpolate(n, out);
        std::copy_n(left_.buffer.data() + n, kHistory, left_.buffer.data());
        std::copy_n(right_.buffer.data() + n, kHistory, right_.buffer.data());
        left += n;
        right += n;
        out += 4 * n;
        frames -= n;
    }
}

void HalfBandUpsampler::Reset() {
    std::fill(left_.buffer.begin(), left_.buffer.end(), 0.0f);
    std::fill(right_.buffer.begin(), right_.buffer.end(), 0.0f);
}

// Writes 2 * frames stereo frames from the new input in both channels' buffers: each input
// frame, then the frame filled in after it.
void HalfBandUpsampler::Interpolate(int frames, float* out) const {
    const float* l = left_.buffer.data();
    const float* r = right_.buffer.data();
    int i = 0;
#if defined(__SSE2__)
    // Four input frames at a time. Each sum takes the same terms in the same order as the
    // one-at-a-time loop below, so the result is bit-identical.
    for (; i + 4 <= frames; i += 4) {
        const float* wl = l + i + kHalfTaps - 1;
        const float* wr = r + i + kHalfTaps - 1;
        __m128 midL = _mm_setzero_ps(), midR = _mm_setzero_ps();
        for (int j = 0; j < kHalfTaps; ++j) {
            const __m128 tap = _mm_set1_ps(taps_[static_cast<size_t>(j)]);
            midL = _mm_add_ps(
                midL, _mm_mul_ps(tap, _mm_add_ps(_mm_loadu_ps(wl - j), _mm_loadu_ps(wl + j + 1))));
            midR = _mm_add_ps(
                midR, _mm_mul_ps(tap, _mm_add_ps(_mm_loadu_ps(wr - j), _mm_loadu_ps(wr + j + 1))));
        }
        const __m128 inL = _mm_loadu_ps(wl), inR = _mm_loadu_ps(wr);
        const __m128 in01 = _mm_unpacklo_ps(inL, inR), in23 = _mm_unpackhi_ps(inL, inR);
        const __m128 mid01 = _mm_unpacklo_ps(midL, midR), mid23 = _mm_unpackhi_ps(midL, midR);
        float* o = out + 4 * i;
        _mm_storeu_ps(o, _mm_movelh_ps(in01, mid01));
        _mm_storeu_ps(o + 4, _mm_movehl_ps(mid01, in01));
        _mm_storeu_ps(o + 8, _mm_movelh_ps(in23, mid23));
        _mm_storeu_ps(o + 12, _mm_movehl_ps(mid23, in23));
    }
#endif
    for (; i < frames; ++i) {
        // The window b[i .. i + 2 * kHalfTaps - 1]; the new sample sits half-way between its
        // two middle samples.
        const float* wl = l + i + kHalfTaps - 1;
        const float* wr = r + i + kHalfTaps - 1;
        float midL = 0, midR = 0;
        for (int j = 0; j < kHalfTaps; ++j) {
            midL += taps_[static_cast<size_t>(j)] * (wl[-j] + wl[j + 1]);
            midR += taps_[static_cast<size_t>(j)] * (wr[-j] + wr[j + 1]);
        }
        out[4 * i] = wl[0];
        out[4 * i + 1] = wr[0];
        out[4 * i + 2] = midL;
        out[4 * i + 3] = midR;
    }
}

void RateDoubler::AddInto(float* out, const float* add, int count) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(out + i, _mm_add_ps(_mm_loadu_ps(out + i), _mm_loadu_ps(add + i)));
#endif
    for (; i < count; ++i)
        out[i] += add[i];
}

}  // namespace dx7::detail
