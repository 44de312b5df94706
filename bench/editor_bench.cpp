// The editor's canvas redraw: 1,200 cells with the status line and pending events handled
// after every cell, against the same 1,200 block copies alone; the undo of a Clear, and the
// memory of a long history.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <QApplication>
#include <QImage>
#include <QUndoStack>
#include <chrono>
#include <memory>

#include "editor/frm_editor.h"
#include "editor/history.h"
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

// Undo of a Clear: every cell goes back and the whole canvas is drawn and painted on screen.
// The designer's budget is 50 ms; the counter is the share of it used.
void BM_UndoOfAClear(benchmark::State& state) {
    Window();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ModEditor::SelectedBlock = static_cast<uint8_t>(1 + state.iterations() % 60);
        ModEditor::Clear();
        QApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        ModEditor::Undo();
        QApplication::processEvents();  // the canvas painted
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["of_50ms"] = seconds / static_cast<double>(state.iterations()) / 0.050;
}
BENCHMARK(BM_UndoOfAClear)->Unit(benchmark::kMillisecond);

// The memory a history of 1,000 strokes holds, each a drag across a row of 40 cells; the
// budget is 5 MB, and the counters give the megabytes and the share of the budget.
void BM_HistoryOf1000Strokes(benchmark::State& state) {
    Window();
    double megabytes = 0;
    for (auto _ : state) {
        ModEditor::ForgetHistory();
        const size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 1000; ++i) {
            ModEditor::Stroke stroke(QStringLiteral("Paint"));
            const int row = i % levelfile::kHeight;
            for (int x = 0; x < levelfile::kWidth; ++x)
                stroke.Paint(x, row, static_cast<uint8_t>(i % 60 + 1));
            stroke.Finish();
        }
        const size_t after = mallinfo2().uordblks;
        megabytes = static_cast<double>(after - before) / 1e6;
        benchmark::DoNotOptimize(ModEditor::History().count());
    }
    ModEditor::ForgetHistory();
    state.counters["MB"] = megabytes;
    state.counters["of_5MB"] = megabytes / 5.0;
}
BENCHMARK(BM_HistoryOf1000Strokes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
