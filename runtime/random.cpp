#include "runtime/random.h"

#include <cstring>

#include "runtime/clock.h"

namespace rt {
namespace {
uint32_t g_seed = 0x50000;  // the library's seed at program start
constexpr uint32_t kMask = 0xFFFFFF;
}  // namespace

void Randomize(double seed) {
    // Mix the number's bits into the middle of the seed, as the library does.
    uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    const uint32_t hi = static_cast<uint32_t>(bits >> 32);
    const uint32_t mixed = ((hi & 0xFFFF) ^ (hi >> 16)) << 8;
    g_seed = (g_seed & 0xFF0000FF) | (mixed & 0x00FFFF00);
    g_seed &= kMask;
}

void Randomize() {
    Randomize(static_cast<double>(Timer()));
}

float Rnd() {
    g_seed = (g_seed * 1140671485u + 12820163u) & kMask;
    return static_cast<float>(g_seed) / 16777216.0f;
}

int32_t RandomBelow(int32_t n) {
    if (n <= 1) return 0;
    // Two draws make a 48-bit fraction in [0, 1), scaled to n. Scaling keeps the generator's
    // high bits in charge: its low bits repeat with short periods (the lowest alternates), so
    // a remainder of n would pick among a power of two of choices only every other value.
    const uint64_t a = static_cast<uint64_t>(Rnd() * 16777216.0f);
    const uint64_t b = static_cast<uint64_t>(Rnd() * 16777216.0f);
    const double fraction = static_cast<double>((a << 24) | b) / 281474976710656.0;
    const auto k = static_cast<int32_t>(fraction * static_cast<double>(n));
    return k < n ? k : n - 1;
}

void SetRandomStateForTesting(uint32_t state) {
    g_seed = state & kMask;
}

}  // namespace rt
