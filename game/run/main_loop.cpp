// The main loop of a game run: periodic jobs on the tick counter, drawing, window events.
#include <algorithm>

#include "game/audio/mod_music.h"
#include "game/graphics/mod_gfx.h"
#include "game/log/mod_log.h"
#include "game/platform/fatal_error.h"
#include "game/platform/terminate_signal.h"
#include "game/run/level_result.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/run/run_windows.h"
#include "game/state/game_state.h"
#include "game/state/loop_timing.h"
#include "rules/grid.h"
#include "runtime/clock.h"
#include "runtime/convert.h"
#include "runtime/format.h"

namespace ModMain {
namespace {

using GameState::LoopTimers;

void Head(const std::string& text) {
    ModLog::AddToLog(text, true, false);
}
void Line(const std::string& text) {
    ModLog::AddToLog(text, true, true);
}

int32_t Tick() {
    return GameState::GetDX7().TickCount();
}

// Runs the job when it is due: its stamp takes the current tick first, then the job runs.
// A job that fell behind runs once; missed periods are not made up. Says whether it ran.
template <typename Job>
bool IfDue(int32_t& stamp, int32_t period, Job job) {
    const int32_t tick = Tick();
    if (!IsDue(tick, stamp, period)) return false;
    stamp = tick;
    job();
    return true;
}

// Says whether a shown window went.
bool ExpireRequests() {
    using namespace GameState;
    bool went = false;
    const auto expire = [&went](int16_t& shown, int32_t shownAt, int32_t period) {
        if (!IsDue(Tick(), shownAt, period)) return;
        went = went || shown == rt::kTrue;
        shown = rt::kFalse;
    };
    expire(ShowTimer, TimerShownAt, 4000);
    expire(ShowInfo, InfoShownAt, 4000);
    expire(ShowFps, FpsShownAt, 10000);
    return went;
}

void Draw() {
    if (GameState::GameOutcome == 0) {
        ShowSidePanel();
    } else {
        HideSidePanel();
    }
    switch (GameState::GameOutcome) {
        case 0:
            ModGFX::DrawGameFrame();
            break;
        case 3:
            ModGFX::DrawCompletedScreen();
            break;
        case 2:
            ModGFX::DrawOutOfTimeScreen();
            break;
        case 4:
            ModGFX::DrawLoadFailedScreen();
            break;
        default:
            break;
    }
}

bool AmbientDecays() {
    using namespace GameState;
    return UseLighting == rt::kTrue && UseAmbientLighting == rt::kTrue &&
           DecreaseAmbient == rt::kTrue;
}

// Whether the frame the pass drew is the one the next refreshes would show. It changes only
// by the jobs, which wake the loop when due, by the requests' expiry, by command keys and by
// the game window's inputs, which wake it too; the frame-rate readout changes on its own, and
// game controllers are only read, not heard.
// Then the loop sleeps through those refreshes instead of drawing the same frame again, and
// they count as frames shown.
bool FrameStaysAsDrawn() {
    using namespace GameState;
    if (LevelInPlay != rt::kTrue || Paused == rt::kTrue || GameRunning != rt::kTrue) return false;
    if (ShowFps == rt::kTrue) return false;
    if (ModInput::CommandKeyWaiting()) return false;
    return !Keyboard || Keyboard->ControllerCount() == 0;
}

// How long the loop may wait for window events before a job or, in play, the next frame is
// due. Nothing else changes what is drawn, so a frame drawn earlier would show nothing new.
int32_t MsUntilNextJob(bool frameStays) {
    using namespace GameState;
    const int32_t tick = Tick();
    // Paused, no job is due, but game controllers are polled rather than heard, so their
    // Start and Back are looked at this often.
    constexpr int32_t kPausedPollMs = 50;
    if (Paused == rt::kTrue) return kPausedPollMs;
    int32_t ms = MsUntilDue(tick, LoopTimers.LastMusicCheckTick, 1000);
    const auto job = [&](int32_t stamp, int32_t period) {
        ms = std::min(ms, MsUntilDue(tick, stamp, period));
    };
    if (LevelInPlay == rt::kTrue) {
        job(LoopTimers.LastAnimationTick, LoopTimers.AnimationIntervalMs);
        job(LoopTimers.LastInputTick, LoopTimers.InputIntervalMs);
        job(LoopTimers.LastClockTick, 1000);
        if (AmbientDecays()) job(LoopTimers.LastAmbientTick, AmbientDecayMs);
        if (!frameStays) {
            ms = std::min(ms, DDraw ? DDraw->MsToNextRefresh() : 0);
        } else {
            // The heads-up windows go when their time is up.
            if (ShowTimer == rt::kTrue) job(TimerShownAt, 4000);
            if (ShowInfo == rt::kTrue) job(InfoShownAt, 4000);
        }
    } else {
        job(LoopTimers.LastTitleTick, 100);
    }
    return ms;
}

// The last pass left the frame as drawn over the refreshes it slept through, and the game
// window's inputs it had seen by then.
bool leftUnchanged = false;
uint64_t inputsSeen = 0;

}  // namespace

void MainLoopIteration() {
    using namespace GameState;
    // After refreshes slept through, the frame is drawn again only once something changed it;
    // any other wake-up (a window event of no consequence) draws nothing.
    bool redraw = !leftUnchanged || ModInput::CommandKeyWaiting();
    ModInput::ReadCommandKeys();
    redraw = redraw || GameWindowInputs() != inputsSeen;
    const bool paused = Paused == rt::kTrue;
    if (LevelInPlay == rt::kTrue) {
        // Paused, every job stands still; only the picture is drawn.
        if (!paused) {
            redraw |= IfDue(LoopTimers.LastAnimationTick, LoopTimers.AnimationIntervalMs,
                            [] { AnimateTiles(); });
            redraw |= IfDue(LoopTimers.LastInputTick, LoopTimers.InputIntervalMs, [] {
                ModInput::ReadGameKeys();
                InputTick(KeysOfTick(ModInput::HeldKeys()));
            });
            redraw |= IfDue(LoopTimers.LastClockTick, 1000, [] { CountDownStep(); });
            if (AmbientDecays())
                redraw |=
                    IfDue(LoopTimers.LastAmbientTick, AmbientDecayMs, [] { AmbientDecayStep(); });
            redraw |= ExpireRequests();
        }
        // Counted next to the flip that follows them, which takes up their rhythm.
        if (leftUnchanged) ModGFX::CountUnchangedFrames();
        if (redraw || paused) Draw();
    } else {
        IfDue(LoopTimers.LastTitleTick, 100, [] { ModGFX::DrawTitleFrame(); });
    }
    if (!paused) {
        ModMusic::ResumeGivenUpMusic();
        IfDue(LoopTimers.LastMusicCheckTick, 1000, [] { ModMusic::KeepMusicPlaying(); });
    }
    DoEvents();
    inputsSeen = GameWindowInputs();
    leftUnchanged = FrameStaysAsDrawn();
    WaitForEvents(MsUntilNextJob(leftUnchanged));
}

namespace {

void LogErrorBlock(const rt::RuntimeError& error) {
    Line("Error: Occured In the main game loop");
    Line(ModLog::RunTimeErrorLine(error));
    Line("DirectDraw: " + ModLog::DDrawError(error.Number()));
    Line("DirectInput: " + ModLog::DInputError(error.Number()));
    Line("DirectSound: " + ModLog::DSoundError(error.Number()));
    Line("DirectMusic: " + ModLog::DMusicError(error.Number()));
}

}  // namespace

void RunMainLoop() {
    using namespace GameState;
    Head("Main Game Loop");
    ClearSidePanel();          // none on the title; a run before may have left one
    ModGFX::HideResultCard();  // nor its card
    try {
        FpsHigh = 0;
        leftUnchanged = false;
        Head("Process: Game Loop Running");
        LoopTimers.LoopStartSeconds = static_cast<int32_t>(rt::RoundHalfEven(rt::Timer()));
        LoopTimers.InputIntervalMs = Rules::kInputTickMs;
        LoopTimers.AnimationIntervalMs = LoopTimers.InputIntervalMs;
        ModGFX::SetAmbientGamma(0, 0, 0);
        // A game window closed, or a terminate signal, during the start-up (the intro) ends the
        // run before its first iteration.
        if (GameWindowCloseRequested() || TerminateRequested()) GameRunning = rt::kFalse;

        while (GameRunning == rt::kTrue)
            MainLoopIteration();

        Line("Info: Game Loop Finished");
        // Measured across midnight, the timer's restart at 0 is made good.
        const double lasted = TimerDifference(LoopTimers.LoopStartSeconds, rt::Timer());
        Line("Info: Game Loop Lasted " + rt::Format(lasted, "#.00") + " Seconds");
    } catch (...) {
        const rt::RuntimeError error = CurrentRuntimeError();
        try {
            LogErrorBlock(error);
        } catch (...) {
            // The log itself failed; the run still shuts down.
        }
    }
    // A run ended while paused leaves no piece held for the next run.
    try {
        ResumeGame();
    } catch (...) {
        GameState::Paused = GameState::ShowHelp = rt::kFalse;
    }
    ShutDownGame();
}

}  // namespace ModMain
