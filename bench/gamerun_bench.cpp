// The game run's own costs: one main-loop iteration with nothing due, and one log line
// appended to an empty log and to a log of 10,000 lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>

#include "game/log/frmLog.h"
#include "game/log/mod_log.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "runtime/clock.h"
#include "runtime/convert.h"

namespace {

namespace GS = GameState;

// A clock that stands still, even while the loop waits for its next job.
class FrozenClock : public rt::TestClock {
  public:
    FrozenClock() : TestClock(0) {}
    void WaitForEvent(int64_t, const EventWait&) override {}
};

// A level in play on a clock that stands still: after the first pass no job is due. An
// outcome the loop draws nothing for leaves out the frame, and without an application
// there are no window events to process.
void BM_MainLoopIterationNothingDue(benchmark::State& state) {
    FrozenClock frozen;
    rt::SetClock(&frozen);
    GS::Reset();
    GS::LevelInPlay = rt::kTrue;
    GS::GameRunning = rt::kTrue;
    GS::UseLighting = GS::UseAmbientLighting = GS::DecreaseAmbient = rt::kTrue;
    GS::AmbientDecayMs = 1000;
    GS::GameOutcome = 1;
    GS::TimeLeftMinutes = 10;
    GS::LoopTimers.InputIntervalMs = GS::LoopTimers.AnimationIntervalMs = 67;
    frozen.Advance(100000);
    ModMain::MainLoopIteration();  // every job runs once and takes the stamp
    for (auto _ : state)
        ModMain::MainLoopIteration();
    rt::SetClock(nullptr);
    GS::Reset();
}
BENCHMARK(BM_MainLoopIterationNothingDue);

QApplication& App() {
    static int argc = 1;
    static char name[] = "gamerun_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

const std::string kLine = "Info: Available Physical RAM totals 17,664,636.0 Kb  (71.6%)";

// The log window is shown, as it is during a game run.
void PrepareLog(int lines) {
    App();
    ModLog::UnloadLogWindow();
    ModLog::ShowLogWindow();
    for (int i = 0; i < lines; ++i)
        ModLog::AddToLog(kLine, true, true);
}

void BM_AddToLogEmptyLog(benchmark::State& state) {
    PrepareLog(0);
    for (auto _ : state) {
        state.PauseTiming();
        ModLog::ClearLog();
        state.ResumeTiming();
        ModLog::AddToLog(kLine, true, true);
    }
    ModLog::UnloadLogWindow();
}
BENCHMARK(BM_AddToLogEmptyLog)->Iterations(2000);

void BM_AddToLogTenThousandLines(benchmark::State& state) {
    PrepareLog(10000);
    for (auto _ : state) {
        // Paused as the empty-log case is, so both pay the same for the pause.
        state.PauseTiming();
        state.ResumeTiming();
        ModLog::AddToLog(kLine, true, true);
    }
    const std::string text = ModLog::LogText();
    state.counters["lines at end"] =
        static_cast<double>(std::count(text.begin(), text.end(), '\n'));
    ModLog::UnloadLogWindow();
}
BENCHMARK(BM_AddToLogTenThousandLines)->Iterations(2000);

}  // namespace
