#include "rules/light_map.h"

#include <algorithm>
#include <array>

#include "rules/grid.h"
#include "rules/tiles.h"

namespace Rules {
namespace {

constexpr int kMaxRing = 4;

// The ring of every offset (dx -4..4 across, dy -4..4 down); -1 is an offset no ring covers.
// The column through the source reaches one ring further than the row.
constexpr int kRingOf[9][9] = {
    {-1, -1, -1, 4, 3, 4, -1, -1, -1},  //
    {-1, 4, 4, 3, 2, 3, 4, 4, -1},      //
    {-1, 4, 3, 2, 1, 2, 3, 4, -1},      //
    {4, 3, 2, 1, 1, 1, 2, 3, 4},        //
    {4, 3, 2, 1, 0, 1, 2, 3, 4},        //
    {4, 3, 2, 1, 1, 1, 2, 3, 4},        //
    {-1, 4, 3, 2, 1, 2, 3, 4, -1},      //
    {-1, 4, 4, 3, 2, 3, 4, 4, -1},      //
    {-1, -1, -1, 4, 3, 4, -1, -1, -1},  //
};

struct Offset {
    int dx, dy;
    int delta;  // dy * 40 + dx: the step in memory
    uint8_t ring;
};
constexpr int kPatternCells = 61;

// The pattern's offsets sorted by ring, so a stamp of radius r is a prefix of the list.
struct Pattern {
    std::array<Offset, kPatternCells> offsets{};
    std::array<int, kMaxRing + 1> ringEnd{};
};

constexpr Pattern MakePattern() {
    Pattern p;
    int n = 0;
    for (int ring = 0; ring <= kMaxRing; ++ring) {
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                if (kRingOf[dy + 4][dx + 4] == ring)
                    p.offsets[n++] = {dx, dy, dy * kWidth + dx, static_cast<uint8_t>(ring)};
            }
        }
        p.ringEnd[ring] = n;
    }
    return p;
}
constexpr Pattern kPattern = MakePattern();
static_assert(kPattern.ringEnd[0] == 1 && kPattern.ringEnd[1] == 11 && kPattern.ringEnd[2] == 23 &&
              kPattern.ringEnd[3] == 39 && kPattern.ringEnd[4] == kPatternCells);

// Light radius by tile code: kNoLight, kFromValue, or the fixed radius.
constexpr int kNoLight = -1, kFromValue = -2;
constexpr std::array<int, 256> MakeLightTable() {
    std::array<int, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const int fixed = Tiles::LightRadius(c, 0);
        t[c] = fixed < 0 ? kNoLight : Tiles::LightRadius(c, 1) == 1 ? kFromValue : fixed;
    }
    return t;
}
constexpr std::array<int, 256> kLightOf = MakeLightTable();

// The light-giving codes form one short run, so the scan can pass over every other code
// with a single comparison.
constexpr int FirstSource() {
    int c = 0;
    while (kLightOf[c] == kNoLight)
        ++c;
    return c;
}
constexpr int LastSource() {
    int c = 255;
    while (kLightOf[c] == kNoLight)
        --c;
    return c;
}
constexpr unsigned kFirstSource = FirstSource();
constexpr unsigned kSourceSpan = LastSource() - FirstSource();

// The stamp itself, inlined into the scan of StampLights.
inline void Stamp(uint8_t* map, int x, int y, int radius) {
    const int end = kPattern.ringEnd[std::min(radius, kMaxRing)];
    // Most stamps lie wholly inside the grid and need no test per cell.
    if (x >= 4 && x < kWidth - 4 && y >= 4 && y < kHeight - 4) {
        uint8_t* source = map + Index(x, y);
        *source = 0;
        for (int k = 1; k < end; ++k) {
            uint8_t& cell = source[kPattern.offsets[k].delta];
            cell = std::min(cell, kPattern.offsets[k].ring);
        }
        return;
    }
    if (InGrid(x, y)) map[Index(x, y)] = 0;
    for (int k = 1; k < end; ++k) {
        const Offset& o = kPattern.offsets[k];
        const int cx = x + o.dx, cy = y + o.dy;
        if (!InGrid(cx, cy)) continue;
        uint8_t& cell = map[Index(cx, cy)];
        if (cell > o.ring) cell = o.ring;
    }
}

}  // namespace

void StampLight(uint8_t* map, int x, int y, int radius) {
    Stamp(map, x, y, radius);
}

void StampLights(const uint8_t* floor, const uint8_t* value, int playerX, int playerY,
                 uint8_t* map) {
    // Every write keeps the brighter level, so the order of the stamps does not matter and
    // the scan may follow memory order.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int i = Index(x, y);
            if (floor[i] - kFirstSource > kSourceSpan) continue;
            const int light = kLightOf[floor[i]];
            if (light == kNoLight) continue;
            Stamp(map, x, y, light == kFromValue ? value[i] : light);
        }
    }
    Stamp(map, playerX, playerY, 4);
}

}  // namespace Rules
