// The per-frame and per-tick work of the rules, each against a floor that touches the same
// 1,200 cells once (one table lookup and one store per cell).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "game/run/mod_main.h"
#include "game/state/game_state.h"

namespace {

namespace GS = GameState;

// A level with 20 light sources of every kind spread over the grid, the player in the middle.
void SetUpLitLevel() {
    GS::Reset();
    GS::UseLighting = -1;
    GS::UseSpotLighting = -1;
    for (int i = 0; i < 20; ++i) {
        const int x = (i * 7) % 40, y = (i * 11) % 30;
        GS::Floor(x, y) = static_cast<uint8_t>(35 + i % 9);  // lamps, start gates, exits
        GS::Value(x, y) = static_cast<uint8_t>(i % 6);
    }
    GS::PlayerX = 20;
    GS::PlayerY = 15;
}

// Every cell animated or not, in a mix of all the cycles.
void SetUpBusyLevel() {
    GS::Reset();
    for (int i = 0; i < GS::kCells; ++i)
        GS::Floor.Cells()[i] = static_cast<uint8_t>(i % 2 ? 18 + i % 42 : i % 18);
}

constexpr std::array<uint8_t, 256> MakeTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<uint8_t>((c * 5 + 1) & 0xFF);
    return t;
}
constexpr std::array<uint8_t, 256> kTable = MakeTable();

void OneTouchFloor() {
    const uint8_t* floor = GS::Floor.Cells().data();
    uint8_t* out = GS::LightMap.Cells().data();
    for (int i = 0; i < GS::kCells; ++i)
        out[i] = kTable[floor[i]];
}

void BM_FloorTouchOnce(benchmark::State& state) {
    SetUpLitLevel();
    for (auto _ : state) {
        OneTouchFloor();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorTouchOnce);

void BM_LightPass(benchmark::State& state) {
    SetUpLitLevel();
    for (auto _ : state) {
        ModMain::LightPass();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LightPass);

void BM_AnimateTiles(benchmark::State& state) {
    SetUpBusyLevel();
    for (auto _ : state) {
        ModMain::AnimateTiles();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnimateTiles);

}  // namespace
