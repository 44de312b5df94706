// The Level Check's verdict: the solver on each campaign level, as the editor asks it. The
// target is a verdict within half a second of the designer's last change, debounce included
// (the window waits 250 ms for painting to pause), so each search should take well under
// 250 ms. The floor is reading the same level, which every check also does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

#include "levelfile/level.h"
#include "solver/solver.h"

namespace {

const std::map<int, levelfile::Level>& Campaign() {
    static const std::map<int, levelfile::Level> levels = [] {
        std::map<int, levelfile::Level> out;
        for (int n = 1; n <= 99; ++n) {
            const std::filesystem::path file =
                std::filesystem::path(ZV_BENCH_LEVELS) / (std::to_string(n) + ".zvl");
            if (!std::filesystem::is_regular_file(file)) continue;
            levelfile::Level level;
            levelfile::LevelModelSink sink(level);
            levelfile::ReadLevelFile(file, sink);
            out.emplace(n, level);
        }
        return out;
    }();
    return levels;
}

void SolveCampaignLevel(benchmark::State& state, const levelfile::Level* level) {
    int states = 0;
    for (auto _ : state) {
        const solver::Solution s = solver::Solve(*level);
        states = s.statesSearched;
        benchmark::DoNotOptimize(s.route.data());
    }
    state.counters["states"] = states;
}

// One benchmark for each level the campaign has, however many that is.
const bool kRegistered = [] {
    for (const auto& [n, level] : Campaign())
        benchmark::RegisterBenchmark(("BM_SolveCampaignLevel/" + std::to_string(n)).c_str(),
                                     SolveCampaignLevel, &level)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// The floor: reading one level file, which the check does before any search.
void BM_ReadCampaignLevel(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::path(ZV_BENCH_LEVELS) / "1.zvl";
    levelfile::Level level;
    levelfile::LevelModelSink sink(level);
    for (auto _ : state) {
        levelfile::ReadLevelFile(file, sink);
        benchmark::DoNotOptimize(level.floor.data());
    }
}
BENCHMARK(BM_ReadCampaignLevel)->Unit(benchmark::kMillisecond);

}  // namespace
