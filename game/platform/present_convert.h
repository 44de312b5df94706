#pragma once
// Turns an RGB565 picture into the window's 32-bit picture: every pixel through the gamma
// table, enlarged by a whole factor with nearest-neighbour sampling.
#include <cstddef>
#include <cstdint>

namespace dx7::detail {

// src: width × height pixels, srcStride pixels apart; dst: (width × scale) × (height × scale)
// pixels, dstStride pixels apart. table: 65,536 entries.
void ConvertFrame(const uint16_t* src, int width, int height, ptrdiff_t srcStride,
                  const uint32_t* table, int scale, uint32_t* dst, ptrdiff_t dstStride);

}  // namespace dx7::detail
