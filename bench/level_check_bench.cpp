// What the Level Check costs the editor's own thread, where painting happens: the look at
// the level every 100 ms (a copy and a comparison), and the problem list once painting
// pauses (a scan of the grid, a few file looks and loading the graphics set). The search
// itself runs on the worker thread (solver_bench). The floor is one copy of the level.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>

#include "editor/level_check.h"
#include "levelfile/level.h"
#include "runtime/paths.h"

namespace {

const levelfile::Level& CampaignLevel() {
    static const levelfile::Level level = [] {
        static int argc = 1;
        static char name[] = "level_check_bench";
        static char* argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Never destroyed, as in the editor's other benchmark.
        static QGuiApplication* app = new QGuiApplication(argc, argv);
        (void)app;
        rt::SetProgramFolderForTesting(ZV_BENCH_BIN);
        levelfile::Level lv;
        levelfile::LevelModelSink sink(lv);
        levelfile::ReadLevelFile(std::filesystem::path(ZV_BENCH_BIN) / "levels" / "9.zvl", sink);
        return lv;
    }();
    return level;
}

void BM_FindProblems(benchmark::State& state) {
    const levelfile::Level& level = CampaignLevel();
    for (auto _ : state)
        benchmark::DoNotOptimize(LevelCheck::FindProblems(level));
}
BENCHMARK(BM_FindProblems)->Unit(benchmark::kMicrosecond);

// One look: the level copied from the model and compared with the last one seen.
void BM_LookAtLevel(benchmark::State& state) {
    const levelfile::Level& model = CampaignLevel();
    levelfile::Level seen = model;
    for (auto _ : state) {
        levelfile::Level now = model;
        benchmark::DoNotOptimize(now == seen);
    }
}
BENCHMARK(BM_LookAtLevel)->Unit(benchmark::kMicrosecond);

// The floor: a copy of the level alone.
void BM_CopyLevel(benchmark::State& state) {
    const levelfile::Level& model = CampaignLevel();
    for (auto _ : state) {
        levelfile::Level now = model;
        benchmark::DoNotOptimize(now.floor.data());
    }
}
BENCHMARK(BM_CopyLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
