// Reading a level file through the reader, against a floor that reads the same file and
// only counts its lines. The ratio of the two is the reader's own cost.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "levelfile/level.h"
#include "runtime/textfile.h"

namespace {

// A busy level: every cell holds a two-digit code and a value, as real levels do.
const std::filesystem::path& LevelPath() {
    static const std::filesystem::path path = [] {
        levelfile::Level level;
        level.levelName = "Bench";
        level.graphicsSet = "Dirt.Bmp";
        level.timeLimitSeconds = 59;
        level.useLighting = -1;
        for (int i = 0; i < levelfile::kCells; ++i) {
            level.floor[i] = static_cast<uint8_t>(10 + i % 56);
            level.value[i] = static_cast<uint8_t>(i % 100);
        }
        auto p = std::filesystem::temp_directory_path() /
                 ("zv-levelfile-bench-" + std::to_string(::getpid()) + ".zvl");
        levelfile::WriteLevelFile(p, level);
        return p;
    }();
    return path;
}

void BM_ReadLevelFile(benchmark::State& state) {
    levelfile::Level level;
    levelfile::LevelModelSink sink(level);
    for (auto _ : state) {
        levelfile::ReadLevelFile(LevelPath(), sink);
        benchmark::DoNotOptimize(level.floor.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(LevelPath())));
}
BENCHMARK(BM_ReadLevelFile);

// The floor: the same bytes read from the file, and a count of the line ends in them.
void BM_ReadBytesCountLines(benchmark::State& state) {
    for (auto _ : state) {
        const std::string bytes = rt::ReadWholeFile(LevelPath());
        size_t lines = 0;
        for (char c : bytes)
            lines += c == '\r';
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(LevelPath())));
}
BENCHMARK(BM_ReadBytesCountLines);

// The reader alone on text already in memory, to show what the parsing itself costs.
void BM_ReadLevelText(benchmark::State& state) {
    const std::string bytes = rt::ReadWholeFile(LevelPath());
    levelfile::Level level;
    levelfile::LevelModelSink sink(level);
    for (auto _ : state) {
        levelfile::ReadLevel(bytes, sink);
        benchmark::DoNotOptimize(level.floor.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadLevelText);

}  // namespace
