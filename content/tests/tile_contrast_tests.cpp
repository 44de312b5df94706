// The kinds a player must tell apart at a glance stand apart in every built tile set:
// key switches from gates in colour and in shape, and walls from floors.
//
// Measures, on each set's fully lit column:
// - colour: the CIE76 distance (Delta E) between the two tiles' mean colours in CIELAB
//   (D65 white, sRGB), and for walls the difference of their mean lightness L*;
// - shape: each tile's pattern of light and dark, its pixels split at the tile's own median
//   L* into a 16 x 16 two-tone picture; the shape difference is the share of pixels where the
//   two pictures differ (0 for the same shape, about 0.5 for unrelated ones), so it does not
//   depend on the colours at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "file_formats.h"
#include "levelfile/graphics_set.h"
#include "shipped.h"

namespace {
namespace fs = std::filesystem;

struct Lab {
    double l, a, b;
};

Lab ToLab(uint32_t rgb) {
    auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(static_cast<int>((rgb >> 16) & 0xFF));
    const double g = linear(static_cast<int>((rgb >> 8) & 0xFF));
    const double b = linear(static_cast<int>(rgb & 0xFF));
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const Lab& p, const Lab& q) {
    return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b);
}

using Tile = std::vector<Lab>;  // 256 pixels, row by row

Lab Mean(const Tile& t) {
    Lab m{0, 0, 0};
    for (const Lab& p : t) {
        m.l += p.l / static_cast<double>(t.size());
        m.a += p.a / static_cast<double>(t.size());
        m.b += p.b / static_cast<double>(t.size());
    }
    return m;
}

std::vector<bool> Pattern(const Tile& t) {
    std::vector<double> l;
    for (const Lab& p : t)
        l.push_back(p.l);
    std::vector<double> sorted = l;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                     sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::vector<bool> light(l.size());
    for (size_t i = 0; i < l.size(); ++i)
        light[i] = l[i] > median;
    return light;
}

double PatternDistance(const Tile& a, const Tile& b) {
    const std::vector<bool> pa = Pattern(a), pb = Pattern(b);
    int differ = 0;
    for (size_t i = 0; i < pa.size(); ++i)
        differ += pa[i] != pb[i];
    return static_cast<double>(differ) / static_cast<double>(pa.size());
}

TEST(TileContrast, SwitchesAndGatesDifferInColourAndShapeAndWallsStandApartFromFloors) {
    constexpr uint8_t kFloor = 0, kWall = 1, kGate = 60, kSwitch = 61;
    int sets = 0;
    for (const auto& e : fs::directory_iterator(shipped::Bin() / "graphics")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".bmp" || name == "Sprites.bmp") continue;
        ++sets;
        const auto set = formats::ReadBitmap(formats::ReadBytes(e.path()));
        ASSERT_TRUE(set) << name;
        auto tile = [&](int code) {
            Tile t;
            const auto r = levelfile::TileSource(code, 0);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    t.push_back(ToLab(set->At(x, y)));
            return t;
        };
        const Tile floor = tile(kFloor), wall = tile(kWall);
        const Tile gate = tile(kGate), keySwitch = tile(kSwitch);
        const double switchGateColour = DeltaE(Mean(gate), Mean(keySwitch));
        const double switchGateShape = PatternDistance(gate, keySwitch);
        const double wallFloorColour = DeltaE(Mean(wall), Mean(floor));
        const double wallFloorLightness = std::abs(Mean(wall).l - Mean(floor).l);
        std::printf(
            "%-12s switch/gate: colour %.1f, shape %.2f; wall/floor: colour %.1f, L* %.1f\n",
            name.c_str(), switchGateColour, switchGateShape, wallFloorColour, wallFloorLightness);
        EXPECT_GE(switchGateColour, 20) << name;
        EXPECT_GE(switchGateShape, 0.3) << name;
        EXPECT_GE(wallFloorColour, 20) << name;
        EXPECT_GE(wallFloorLightness, 12) << name;
    }
    EXPECT_EQ(sets, 5);
}

}  // namespace
