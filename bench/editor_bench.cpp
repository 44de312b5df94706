// The editor's canvas redraw: 1,200 cells with the status line and pending events handled
// after every cell, against the same 1,200 block copies alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "editor/frm_editor.h"
#include "editor/mod_editor.h"
#include "levelfile/graphics_set.h"

namespace {

// The shown main window with a graphics set in its palette and a varied level.
frmEditor& Window() {
    static int argc = 1;
    static char name[] = "Editor";
    static char* argv[] = {name, nullptr};
    static const bool headless = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }();
    (void)headless;
    // Never destroyed: a static QApplication torn down after Qt's own globals crashes.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    static std::unique_ptr<frmEditor> window = [] {
        auto w = std::make_unique<frmEditor>();
        w->resize(1024, 768);
        w->show();
        QImage set(levelfile::kSetWidth, levelfile::kSetHeight, QImage::Format_RGB32);
        for (int y = 0; y < set.height(); ++y)
            for (int x = 0; x < set.width(); ++x)
                set.setPixel(x, y, qRgb(x * 2, y % 256, 90));
        ModEditor::PalettePicture = set;
        w->PalettePictureChanged();
        for (int x = 0; x < levelfile::kWidth; ++x)
            for (int y = 0; y < levelfile::kHeight; ++y)
                ModEditor::Floor(x, y) =
                    static_cast<uint8_t>((x * 31 + y * 7) % levelfile::kTileRows);
        QApplication::processEvents();
        return w;
    }();
    return *window;
}

void BM_RedrawLevel(benchmark::State& state) {
    Window();
    for (auto _ : state)
        ModEditor::RedrawLevel();
    state.counters["cells"] = benchmark::Counter(1200.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RedrawLevel)->Unit(benchmark::kMillisecond);

void BM_BlockCopiesOnly(benchmark::State& state) {
    frmEditor& window = Window();
    for (auto _ : state) {
        for (int x = 0; x < levelfile::kWidth; ++x)
            for (int y = 0; y < levelfile::kHeight; ++y)
                ModEditor::DrawCell(x, y);
        window.RefreshCanvas();
        benchmark::DoNotOptimize(window.CanvasImage().constBits());
    }
}
BENCHMARK(BM_BlockCopiesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
