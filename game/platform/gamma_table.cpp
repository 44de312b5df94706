/*
 * Works out the window colour of every RGB565 pixel ahead of time; setting a ramp equal to the
 * current one skips the rebuild and leaves the generation count alone.
 */
#include "game/platform/gamma_table.h"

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
    for (uint32_t p = 0; p < 65536; ++p) {
        int r, g, b;
        Expand565(static_cast<uint16_t>(p), r, g, b);
        // The ramp's 16-bit output level, shown at the window's 8 bits.
        const uint32_t ro = ramp_.red[r] >> 8, go = ramp_.green[g] >> 8, bo = ramp_.blue[b] >> 8;
        table_[p] = 0xFF000000u | (ro << 16) | (go << 8) | bo;
    }
}

}  // namespace dx7::detail
