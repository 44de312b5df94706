// The platform layer's costs against the plain memory copies they cannot beat: a full-frame
// blit, 1,200 tile blits, presenting through the gamma table at twice the size, and playing a
// loaded sound (which must allocate nothing). Each benchmark reports its ratio to its copy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "game/platform/dx7.h"
#include "game/platform/gamma_table.h"
#include "game/platform/present_convert.h"
#include "game/platform/tests/wave_builder.h"

namespace {

std::atomic<long> allocations{0};

// Times `copy` the plain way, in nanoseconds per call.
template <typename F>
double BaselineNs(F copy) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < 20; ++i)
        copy();
    const int n = 2000;
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i)
        copy();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
}

// Runs the measured loop and reports its time per iteration over the baseline's.
template <typename F>
void RunAgainst(benchmark::State& state, double baselineNs, F body) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state)
        body();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["ratio"] = ns / baselineNs;
}

std::shared_ptr<dx7::DirectDrawSurface7> Surface(dx7::DirectDraw7& dd, int w, int h) {
    dx7::DDSURFACEDESC2 desc;
    desc.lFlags = dx7::DDSD_CAPS | dx7::DDSD_WIDTH | dx7::DDSD_HEIGHT;
    desc.lWidth = w;
    desc.lHeight = h;
    auto s = dd.CreateSurface(desc);
    for (int y = 0; y < h; y += 7)
        s->BltColorFill({0, y, w, y + 1}, y * 37);
    return s;
}

std::shared_ptr<dx7::DirectDraw7> Display() {
    auto dd = dx7::CreateDirectX7()->DirectDrawCreate("");
    dd->SetCooperativeLevel(nullptr, dx7::DDSCL_NORMAL);
    return dd;
}

void FullFrameBlitVsMemcpy(benchmark::State& state) {
    auto dd = Display();
    // Two sources in turn, so that every block is copied: a blit skips the blocks that hold
    // their source already.
    auto from = Surface(*dd, 640, 480), other = Surface(*dd, 640, 480), to = Surface(*dd, 640, 480);
    std::vector<uint16_t> a(640 * 480, 1), b(640 * 480);
    const double base = BaselineNs([&] {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::ClobberMemory();
    });
    bool turn = false;
    RunAgainst(state, base, [&] {
        turn = !turn;
        to->BltFast(0, 0, turn ? *from : *other, {0, 0, 640, 480}, dx7::DDBLTFAST_WAIT);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(FullFrameBlitVsMemcpy);

void TileBlitsVsRowCopies(benchmark::State& state) {
    auto dd = Display();
    // Two tile sets in turn, so that every tile is copied.
    auto tiles = Surface(*dd, 96, 1104), others = Surface(*dd, 96, 1104),
         level = Surface(*dd, 640, 480);
    std::vector<uint16_t> a(96 * 1104, 1), b(640 * 480);
    const double base = BaselineNs([&] {
        for (int cell = 0; cell < 1200; ++cell) {
            const int sx = (cell % 6) * 16, sy = (cell % 69) * 16;
            const int dx = (cell / 30) * 16, dy = (cell % 30) * 16;
            for (int row = 0; row < 16; ++row) {
                std::memcpy(&b[(dy + row) * 640 + dx], &a[(sy + row) * 96 + sx], 32);
            }
        }
        benchmark::ClobberMemory();
    });
    bool turn = false;
    RunAgainst(state, base, [&] {
        turn = !turn;
        for (int cell = 0; cell < 1200; ++cell) {
            const int sx = (cell % 6) * 16, sy = (cell % 69) * 16;
            level->BltFast((cell / 30) * 16, (cell % 30) * 16, turn ? *tiles : *others,
                           {sx, sy, sx + 16, sy + 16}, dx7::DDBLTFAST_WAIT);
        }
        benchmark::ClobberMemory();
    });
}
BENCHMARK(TileBlitsVsRowCopies);

void PresentAtScale2VsMemcpy(benchmark::State& state) {
    dx7::detail::GammaTable table;
    auto ramp = dx7::detail::GammaTable::IdentityRamp();
    for (auto& e : ramp.red)
        e = static_cast<uint16_t>(e / 2);
    table.SetRamp(ramp);
    std::vector<uint16_t> picture(640 * 480);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
    std::vector<uint32_t> out(1280 * 960), copy(1280 * 960, 7);
    const double base = BaselineNs([&] {
        std::memcpy(out.data(), copy.data(), out.size() * 4);
        benchmark::ClobberMemory();
    });
    RunAgainst(state, base, [&] {
        dx7::detail::ConvertFrame(picture.data(), 640, 480, 640, table.Data(), 2, out.data(), 1280);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(PresentAtScale2VsMemcpy);

void PlayLoadedSound(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto file = std::filesystem::temp_directory_path() / "zv_bench_tone.wav";
    WriteFile(file.string(), MakeWave(1, 22050, 8, 22050));
    auto ds = dx7::CreateDirectX7()->DirectSoundCreate("");
    ds->SetCooperativeLevel(nullptr, dx7::DSSCL_PRIORITY);
    dx7::DSBUFFERDESC desc;
    dx7::WAVEFORMATEX format;
    auto buffer = ds->CreateSoundBufferFromFile(file.string(), desc, format);
    std::filesystem::remove(file);  // playing must not need the file any more
    const long before = allocations.load();
    for (auto _ : state) {
        buffer->Stop();
        buffer->SetCurrentPosition(0);
        buffer->Play(0);
    }
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
    buffer->Stop();
}
BENCHMARK(PlayLoadedSound);

// Counts SDL's allocations (the mixer allocates through it) before SDL makes any.
void* CountedMalloc(size_t n) {
    ++allocations;
    return std::malloc(n);
}
void* CountedCalloc(size_t n, size_t m) {
    ++allocations;
    return std::calloc(n, m);
}
void* CountedRealloc(void* p, size_t n) {
    ++allocations;
    return std::realloc(p, n);
}
const bool countingSdl =
    SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, std::free) == 0;

}  // namespace

// Counts the program's own allocations too.
void* operator new(size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
