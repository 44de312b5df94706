// The light map: the stamping pattern, its edges and the light pass over the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/run/mod_main.h"
#include "game/run/tests/game_folder_fixture.h"
#include "game/state/game_state.h"

namespace {

namespace GS = GameState;

// The pattern as the level designers know it: the level each offset (dx -4..4 across,
// dy -4..4 down) receives from a stamp of radius 4; '.' is never lit by the stamp.
const std::vector<std::string> kPattern = {
    "...434...",  //
    ".4432344.",  //
    ".4321234.",  //
    "432111234",  //
    "432101234",  //
    "432111234",  //
    ".4321234.",  //
    ".4432344.",  //
    "...434...",  //
};

// The level the pattern gives cell (x, y) from a source at (sx, sy) and radius r, or 5.
int Expected(int sx, int sy, int r, int x, int y) {
    const int dx = x - sx, dy = y - sy;
    if (dx < -4 || dx > 4 || dy < -4 || dy > 4) return 5;
    const char c = kPattern[dy + 4][dx + 4];
    if (c == '.' || c - '0' > std::min(r, 4)) return 5;
    return c - '0';
}

class LightMap : public zvrules::GameFolderTest {
  protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        GS::UseLighting = -1;
        GS::UseSpotLighting = -1;
    }
    int Lit() const {
        int n = 0;
        for (uint8_t l : GS::LightMap.Cells())
            n += l < 5;
        return n;
    }
    void ExpectSingleStamp(int sx, int sy, int r) {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(GS::LightMap(x, y), Expected(sx, sy, r, x, y))
                    << "source (" << sx << "," << sy << ") radius " << r << " cell (" << x << ","
                    << y << ")";
    }
};

TEST_F(LightMap, OnADarkLevelThePlayerLightsExactlyThePattern) {
    GS::PlayerX = 20;
    GS::PlayerY = 15;
    ModMain::LightPass();
    EXPECT_EQ(Lit(), 61);
    EXPECT_EQ(GS::LightMap(20, 15), 0);
    ExpectSingleStamp(20, 15, 4);
}

TEST_F(LightMap, EachRadiusAppliesItsRings) {
    const std::vector<std::pair<int, int>> cells = {{0, 1},  {1, 11}, {2, 23},
                                                    {3, 39}, {4, 61}, {200, 61}};
    for (auto [radius, lit] : cells) {
        GS::LightMap.Fill(5);
        ModMain::StampLight(10, 10, static_cast<uint8_t>(radius));
        EXPECT_EQ(Lit(), lit) << "radius " << radius;
        ExpectSingleStamp(10, 10, radius);
    }
}

TEST_F(LightMap, StampsAtTheEdgesAreClippedAndNeverWrap) {
    const std::vector<std::pair<int, int>> sources = {{0, 0},   {39, 0}, {0, 29},
                                                      {39, 29}, {1, 15}, {38, 2}};
    for (auto [x, y] : sources) {
        GS::LightMap.Fill(5);
        ModMain::StampLight(static_cast<int16_t>(x), static_cast<int16_t>(y), 4);
        ExpectSingleStamp(x, y, 4);
    }
    GS::LightMap.Fill(5);
    ModMain::StampLight(-2, 5, 4);  // a source off the grid lights only what lies on it
    ExpectSingleStamp(-2, 5, 4);
}

TEST_F(LightMap, StampsOnlyBrightenSoTheirOrderDoesNotMatter) {
    GS::LightMap.Fill(5);
    ModMain::StampLight(10, 10, 4);
    ModMain::StampLight(12, 10, 3);
    const auto oneWay = GS::LightMap.Cells();
    GS::LightMap.Fill(5);
    ModMain::StampLight(12, 10, 3);
    ModMain::StampLight(10, 10, 4);
    EXPECT_EQ(GS::LightMap.Cells(), oneWay);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(oneWay[y * 40 + x],
                      std::min(Expected(10, 10, 4, x, y), Expected(12, 10, 3, x, y)));
    EXPECT_EQ(GS::LightMap(12, 10), 0);  // the source cell is set outright
}

TEST_F(LightMap, SourcesTakeTheirRadiusFromTheTileAndKeepTheirValue) {
    GS::PlayerX = 0;
    GS::PlayerY = 0;
    GS::Floor(10, 10) = 35;  // a lamp of value 0 lights only itself
    GS::Value(10, 10) = 0;
    GS::Floor(25, 10) = 36;  // value 200 stamps like 4
    GS::Value(25, 10) = 200;
    GS::Floor(10, 22) = 39;  // start gates give 4, whatever their value
    GS::Value(10, 22) = 1;
    GS::Floor(30, 24) = 43;  // an exit to level 2 gives radius 2
    GS::Value(30, 24) = 2;
    GS::Floor(20, 5) = 61;  // not a source
    GS::Value(20, 5) = 4;
    GS::LightMap.Fill(3);
    ModMain::LightPass();
    EXPECT_EQ(GS::PrevLightMap(7, 7), 3);  // the reset kept the last map
    EXPECT_EQ(GS::Value(25, 10), 200);
    EXPECT_EQ(GS::Value(30, 24), 2);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(GS::LightMap(x, y),
                      std::min({Expected(0, 0, 4, x, y), Expected(10, 10, 0, x, y),
                                Expected(25, 10, 4, x, y), Expected(10, 22, 4, x, y),
                                Expected(30, 24, 2, x, y)}))
                << x << "," << y;
}

TEST_F(LightMap, AnExitStillLeadsToItsLevelAfterLighting) {
    GS::Floor(5, 5) = 41;
    GS::Value(5, 5) = 7;
    GS::PlayerX = 5;
    GS::PlayerY = 5;
    for (int frame = 0; frame < 3; ++frame)
        ModMain::LightPass();
    EXPECT_EQ(GS::LightMap(1, 5), 4);  // radius 4
    ModMain::InputTick({true, {}});
    EXPECT_EQ(GS::LevelNumber, 7);
}

TEST_F(LightMap, WithoutSpotLightingThePassLeavesTheMapAlone) {
    GS::LightMap.Fill(0);
    GS::PrevLightMap.Fill(4);
    GS::UseSpotLighting = 0;
    ModMain::LightPass();
    GS::UseSpotLighting = -1;
    GS::UseLighting = 0;
    ModMain::LightPass();
    for (uint8_t l : GS::LightMap.Cells())
        ASSERT_EQ(l, 0);
    for (uint8_t l : GS::PrevLightMap.Cells())
        ASSERT_EQ(l, 4);
}

}  // namespace
