// The level frame against a memcpy of the bytes it moves, with and without spot lighting, and
// the gamma ramp's computation, on the real display layer presenting at scale 2. A test clock
// stands behind the flip's pacing, so frames are measured without waiting for the refresh.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/state/game_state.h"
#include "runtime/clock.h"
#include "runtime/paths.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Every allocation of the program is counted, so a benchmark can show that it makes none.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace GS = GameState;

// The bytes one frame moves: 1,200 tiles into the level picture, the level picture into the
// back buffer, the sprite, and the presentation: the RGB565 picture read and written at
// scale 2 as RGB32, then painted into the window.
constexpr size_t kTileBytes = 1200 * 16 * 16 * 2;
constexpr size_t kLevelBytes = 640 * 480 * 2;
constexpr size_t kSpriteBytes = 16 * 16 * 2;
constexpr size_t kPresentBytes = 640 * 480 * 2 + 1280 * 960 * 4 + 1280 * 960 * 4;
constexpr size_t kFrameBytes = kTileBytes + kLevelBytes + kSpriteBytes + kPresentBytes;

void WritePictures(const std::filesystem::path& graphics) {
    std::filesystem::create_directories(graphics);
    auto at = [&](const char* n) { return QString::fromStdString((graphics / n).string()); };
    auto solid = [&](int w, int h, QColor c, const char* name, const char* format) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        img.save(at(name), format);
    };
    solid(640, 300, QColor(30, 60, 120), "title.jpg", "JPG");
    solid(200, 66, QColor(90, 90, 140), "InfoWindow.jpg", "JPG");
    solid(185, 150, QColor(120, 20, 20), "Tarnwick_Software.jpg", "JPG");
    solid(640, 120, QColor(200, 200, 200), "Presents.jpg", "JPG");
    QImage tiles(96, 1104, QImage::Format_RGB32);
    for (int y = 0; y < 1104; ++y) {
        for (int x = 0; x < 96; ++x)
            tiles.setPixel(x, y, qRgb((y * 3) & 255, (x * 5) & 255, 90));
    }
    tiles.save(at("Dirt.bmp"), "BMP");
    QImage sprites(256, 64, QImage::Format_RGB32);
    sprites.fill(Qt::black);
    for (int i = 2; i < 14; ++i)
        sprites.setPixel(i, i, qRgb(255, 255, 0));
    sprites.save(at("Sprites.bmp"), "BMP");
}

// The game's display, made once for the whole benchmark program.
class Display {
  public:
    static Display& Get() {
        static Display display;
        return display;
    }
    int Scale() const { return scale_; }
    void Resize(int width, int height) {
        window_->resize(width, height);
        QApplication::processEvents();
    }

  private:
    Display() {
        static int argc = 1;
        static char name[] = "graphics_bench";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app_ = new QApplication(argc, argv);  // lives until the program ends
        dx7::InstallFontSubstitutions();
        folder_ = std::filesystem::temp_directory_path() / "zv_graphics_bench";
        std::filesystem::remove_all(folder_);
        WritePictures(folder_ / "graphics");
        rt::SetProgramFolderForTesting(folder_);
        rt::SetClock(&clock_);

        window_ = new QWidget;
        GS::DDraw = GS::GetDX7().DirectDrawCreate("");
        GS::DDraw->SetCooperativeLevel(window_, 0x51);
        GS::DDraw->SetDisplayMode(640, 480, 16, 0, 0);
        window_->setWindowState(Qt::WindowNoState);
        window_->resize(1280, 960);
        QApplication::processEvents();
        dx7::DDSURFACEDESC2 desc;
        desc.lFlags = 0x21;
        desc.ddsCaps.lCaps = 0x218;
        desc.lBackBufferCount = 1;
        ModGFX::PrimarySurf = GS::DDraw->CreateSurface(desc);
        ModGFX::BackBuffer = ModGFX::PrimarySurf->GetAttachedSurface({dx7::DDSCAPS_BACKBUFFER});
        GS::DisplayReady = -1;
        ModGFX::CreateSurfaces();
        ModGFX::GetDisplayCaps();
        ModGFX::SetupGamma();
        GS::LevelInPlay = -1;
        ModGFX::DrawGameFrame();
        scale_ = dx7::LastPresentedFrame().scale;
    }

    QApplication* app_ = nullptr;
    QWidget* window_ = nullptr;
    std::filesystem::path folder_;
    rt::TestClock clock_{0};
    int scale_ = 0;
};

void Level(bool spotLighting) {
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x)
            GS::Floor(x, y) = static_cast<uint8_t>((x + y) % 34);
    }
    if (spotLighting) {
        // 20 lamps of the largest radius, spread over the level.
        for (int i = 0; i < 20; ++i) {
            GS::Floor(2 + (i % 5) * 8, 3 + (i / 5) * 7) = 35;
            GS::Value(2 + (i % 5) * 8, 3 + (i / 5) * 7) = 4;
        }
    }
    GS::UseLighting = GS::UseSpotLighting = spotLighting ? -1 : 0;
    GS::LightMap.Fill(0);
    GS::PrevLightMap.Fill(0);
    GS::ShowInfo = GS::ShowTimer = GS::ShowFps = 0;
}

// A frame composed, flipped and painted: the paint converts the changed blocks into the
// window's buffer.
void PresentedFrame() {
    ModGFX::DrawGameFrame();
    QApplication::processEvents();
}

// One frame with the player a pixel further along the row, so every frame shows a new picture.
void WalkingFrame(int& step) {
    step = (step + 1) % 600;
    GS::PlayerX = static_cast<int16_t>(step / 16);
    GS::PlayerY = 15;
    GS::PlayerPixelX = static_cast<int16_t>(step);
    GS::PlayerPixelY = 240;
    PresentedFrame();
}

// One frame per iteration; the player walks.
void Frames(benchmark::State& state, bool spotLighting) {
    Display& display = Display::Get();
    if (display.Scale() != 2) {
        state.SkipWithError("the presentation is not at scale 2");
        return;
    }
    Level(spotLighting);
    int step = 0;
    for (auto _ : state)
        WalkingFrame(step);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}

void BM_FrameWithoutLighting(benchmark::State& state) {
    Frames(state, false);
}
void BM_FrameSpotLighting20Lamps(benchmark::State& state) {
    Frames(state, true);
}

// A frame in which only the player moved, between two neighbouring cells: composed and
// presented at scale 2, against a memcpy of those two cells' bytes in the window's picture.
void BM_FramePlayerMovedTwoCells(benchmark::State& state) {
    Display& display = Display::Get();
    if (display.Scale() != 2) {
        state.SkipWithError("the presentation is not at scale 2");
        return;
    }
    Level(false);
    constexpr size_t kCellBytes = 2 * (32 * 32 * 4);
    std::vector<char> from(kCellBytes, 1), to(kCellBytes);
    using Clock = std::chrono::steady_clock;
    const int n = 20000;
    auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
        from[0] = static_cast<char>(i);
        std::memcpy(to.data(), from.data(), kCellBytes);
        benchmark::ClobberMemory();
    }
    const double baseNs =
        std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
    int step = 0;
    start = Clock::now();
    for (auto _ : state) {
        step ^= 1;
        GS::PlayerX = static_cast<int16_t>(10 + step);
        GS::PlayerY = 15;
        GS::PlayerPixelX = static_cast<int16_t>(GS::PlayerX * 16);
        GS::PlayerPixelY = 240;
        PresentedFrame();
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["ratio"] = ns / baseNs;
}

// Frames of a walking player in fit at 1024 x 768 (1.6 times: enlarged twice, then smoothly
// scaled down), against the same frames at whole-number scale 2 in a 1280 x 960 window: the
// ratio is what fit costs over the scaling the frame benchmarks measure.
void BM_FrameFit1024x768(benchmark::State& state) {
    Display& display = Display::Get();
    if (display.Scale() != 2) {
        state.SkipWithError("the presentation is not at scale 2");
        return;
    }
    Level(false);
    int step = 0;
    auto frame = [&step] { WalkingFrame(step); };
    using Clock = std::chrono::steady_clock;
    const int n = 600;
    auto start = Clock::now();
    for (int i = 0; i < n; ++i)
        frame();
    const double wholeNs =
        std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n;
    display.Resize(1024, 768);
    dx7::SetFitToScreen(true);
    if (dx7::LastPresentedFrame().shownWidth != 1024) {
        state.SkipWithError("fit does not fill 1024 x 768");
    } else {
        start = Clock::now();
        for (auto _ : state)
            frame();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                          static_cast<double>(state.iterations());
        state.counters["ratio"] = ns / wholeNs;
    }
    dx7::SetFitToScreen(false);
    display.Resize(1280, 960);
}

// The floor: one memcpy of the bytes a frame moves.
void BM_MemcpyFloor(benchmark::State& state) {
    std::vector<char> from(kFrameBytes, 1), to(kFrameBytes);
    for (auto _ : state) {
        from[0] = static_cast<char>(from[0] + 1);
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
}

void BM_SetAmbientGamma(benchmark::State& state) {
    Display::Get();
    int16_t v = -99;
    const long before = g_allocations.load();
    for (auto _ : state) {
        v = static_cast<int16_t>(v >= 90 ? -99 : v + 1);
        ModGFX::SetAmbientGamma(v, static_cast<int16_t>(-v), static_cast<int16_t>(v / 2));
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
}

BENCHMARK(BM_MemcpyFloor);
BENCHMARK(BM_FrameWithoutLighting);
BENCHMARK(BM_FrameSpotLighting20Lamps);
BENCHMARK(BM_FramePlayerMovedTwoCells);
BENCHMARK(BM_FrameFit1024x768);
BENCHMARK(BM_SetAmbientGamma);

}  // namespace
