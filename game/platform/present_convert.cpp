/*
 * Looks each source pixel up once, repeats the result scale times along one output row, then
 * copies that row downwards.
 */
#include "game/platform/present_convert.h"

#include <cstring>

namespace dx7::detail {

void ConvertFrame(const uint16_t* src, int width, int height, ptrdiff_t srcStride,
                  const uint32_t* table, int scale, uint32_t* dst, ptrdiff_t dstStride) {
    // Covers only the converted width, not the stride, so a rectangle inside a larger buffer
    // leaves its neighbours untouched.
    const size_t rowBytes = static_cast<size_t>(width) * scale * sizeof(uint32_t);
    for (int y = 0; y < height; ++y) {
        const uint16_t* s = src + y * srcStride;
        // Strides count pixels, not bytes. At scale 3, source row 2 fills output rows 6 to 8.
        uint32_t* d = dst + y * scale * dstStride;
        if (scale == 1) {
            for (int x = 0; x < width; ++x)
                d[x] = table[s[x]];
        } else if (scale == 2) {
            for (int x = 0; x < width; ++x) {
                const uint32_t v = table[s[x]];
                d[2 * x] = v;
                d[2 * x + 1] = v;
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const uint32_t v = table[s[x]];
                for (int k = 0; k < scale; ++k)
                    d[x * scale + k] = v;
            }
        }
        // The other rows of the enlarged pixel row are copies of the first.
        for (int k = 1; k < scale; ++k)
            std::memcpy(d + k * dstStride, d, rowBytes);
    }
}

}  // namespace dx7::detail
