#include "game/platform/gamma_table.h"

#include <array>

namespace dx7::detail {

DDGAMMARAMP GammaTable::IdentityRamp() {
    DDGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i) {
        // 257 spreads 0..255 over the full 16 bits: 255 gives 65535, and 128 gives 32896, which
        // Rebuild's shift by 8 takes back to 128.
        const auto level = static_cast<uint16_t>(i * 257);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = level;
    }
    return ramp;
}

GammaTable::GammaTable() : ramp_(IdentityRamp()), table_(65536) {
    Rebuild();
}

bool GammaTable::SetRamp(const DDGAMMARAMP& ramp) {
    if (ramp.red == ramp_.red && ramp.green == ramp_.green && ramp.blue == ramp_.blue) {
        return false;
    }
    ramp_ = ramp;
    Rebuild();
    ++generation_;
    return true;
}

void GammaTable::Rebuild() {
    // Each channel's part of the colour once per level it can have, then every pixel as the
    // three parts together: a fade rebuilds the table on every frame.
    std::array<uint32_t, 32> reds{}, blues{};
    std::array<uint32_t, 64> greens{};
    for (int v = 0; v < 64; ++v) {
        int r, g, b;
        Expand565(static_cast<uint16_t>((v & 31) << 11 | v << 5 | (v & 31)), r, g, b);
        // The ramp's 16-bit output level, shown at the window's 8 bits.
        greens[static_cast<size_t>(v)] = static_cast<uint32_t>(ramp_.green[g] >> 8) << 8;
        if (v < 32) {
            reds[static_cast<size_t>(v)] = 0xFF000000u | static_cast<uint32_t>(ramp_.red[r] >> 8)
                                                             << 16;
            blues[static_cast<size_t>(v)] = ramp_.blue[b] >> 8;
        }
    }
    uint32_t* out = table_.data();
    for (const uint32_t red : reds)
        for (const uint32_t green : greens) {
            const uint32_t high = red | green;
            for (const uint32_t blue : blues)
                *out++ = high | blue;
        }
}

}  // namespace dx7::detail
