#pragma once
// The 65,536-entry table that takes an RGB565 pixel straight to the 0xFFRRGGBB colour the
// window shows through the current gamma ramp, so presenting costs one lookup per pixel.
#include <cstdint>
#include <vector>

#include "game/platform/dx7.h"

namespace dx7::detail {

// The 8-bit level of each channel of an RGB565 pixel, widened the usual way (the top bits
// repeated into the low ones, so 31 becomes 255).
inline void Expand565(uint16_t p, int& r, int& g, int& b) {
    const int r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
    r = (r5 << 3) | (r5 >> 2);
    g = (g6 << 2) | (g6 >> 4);
    b = (b5 << 3) | (b5 >> 2);
}

class GammaTable {
  public:
    GammaTable();  // the identity ramp
    // Rebuilds the table only when the ramp differs from the one in force; true if it did.
    bool SetRamp(const DDGAMMARAMP& ramp);
    const DDGAMMARAMP& Ramp() const { return ramp_; }
    const uint32_t* Data() const { return table_.data(); }
    uint32_t operator[](uint16_t pixel) const { return table_[pixel]; }
    // Grows with every change of the ramp, so a presenter knows when to repaint.
    uint64_t Generation() const { return generation_; }

    static DDGAMMARAMP IdentityRamp();
    // The colour one pixel shows through a ramp: its entry in that ramp's table.
    static uint32_t Colour(const DDGAMMARAMP& ramp, uint16_t pixel) {
        int r, g, b;
        Expand565(pixel, r, g, b);
        return 0xFF000000u | static_cast<uint32_t>(ramp.red[r] >> 8) << 16 |
               static_cast<uint32_t>(ramp.green[g] >> 8) << 8 |
               static_cast<uint32_t>(ramp.blue[b] >> 8);
    }

  private:
    void Rebuild();
    DDGAMMARAMP ramp_;
    std::vector<uint32_t> table_;
    uint64_t generation_ = 0;
};

}  // namespace dx7::detail
