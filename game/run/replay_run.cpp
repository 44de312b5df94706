// Recording the levels of a run as replays, and playing the ticks of a replay watched.
#include "game/run/replay_run.h"

#include <algorithm>

#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"

namespace ReplayRun {
namespace {

namespace GS = GameState;

replay::Replay g_recorded;
bool g_recording = false;

std::optional<replay::Replay> g_watched;
size_t g_next = 0;  // the watched tick the next input tick plays
std::optional<int> g_landing;

int32_t Now() {
    return GS::GetDX7().TickCount();
}

replay::Keys KeysOf(const Rules::Keys& k) {
    return {k.arrows.up, k.arrows.down, k.arrows.left, k.arrows.right, k.space};
}

// The keys of the next watched tick; past its last, the run ends.
Rules::Keys NextWatchedKeys() {
    g_landing.reset();
    if (!g_watched || g_next >= g_watched->ticks.size()) {
        GS::GameRunning = rt::kFalse;
        return {};
    }
    if (g_next == 0) {
        // Its clock steps when it stepped in the run recorded: `phase` after the level's
        // start, one tick before this one.
        const int32_t start = Now() - GS::LoopTimers.InputIntervalMs;
        GS::LoopTimers.LastClockTick = start + g_watched->clockPhaseMs - 1000;
    }
    const replay::Tick& t = g_watched->ticks[g_next++];
    g_landing = t.teleport;
    return {t.keys.space, {t.keys.up, t.keys.down, t.keys.left, t.keys.right}};
}

}  // namespace

void LevelStarts(const std::filesystem::path& levelFile) {
    if (g_watched) {
        GS::SetPlayerCell(static_cast<int16_t>(g_watched->startX),
                          static_cast<int16_t>(g_watched->startY));
        GS::OnConveyor = rt::Flag(g_watched->startCarried);
        g_next = 0;
    }
    g_recorded = {};
    try {
        g_recorded.levelHash = replay::LevelFileHash(levelFile);
        g_recording = true;
    } catch (const replay::ReplayError&) {
        g_recording = false;  // a level whose file cannot be read again is not recorded
    }
    g_recorded.startX = GS::PlayerX;
    g_recorded.startY = GS::PlayerY;
    g_recorded.startCarried = GS::OnConveyor == rt::kTrue;
}

void TickPlayed(const Rules::Keys& keys, std::optional<int> landed) {
    if (!g_recording) return;
    if (GS::GameOutcome != 0) {
        // The level is over (its clock ran out, or its exit led to no level): the input
        // ticks go on under the end screen but play no level, so its recording can never be
        // kept. It is let go rather than grown by every tick for as long as that screen shows.
        g_recording = false;
        g_recorded = {};
        return;
    }
    if (g_recorded.ticks.size() >= replay::kMaxTicks) {
        g_recording = false;  // longer than a replay may be: this level keeps none
        return;
    }
    if (g_recorded.ticks.empty()) {
        // The first tick is one tick after the level's start; the clock's next step is due
        // then or later (an overdue step runs after this tick, in the same pass of the loop).
        const int32_t now = Now();
        const int32_t start = now - GS::LoopTimers.InputIntervalMs;
        const int32_t step = std::max(now, GS::LoopTimers.LastClockTick + 1000);
        g_recorded.clockPhaseMs = std::clamp(step - start, 1, replay::kMaxClockPhaseMs);
    }
    g_recorded.ticks.push_back({KeysOf(keys), landed});
}

const replay::Replay* Recorded() {
    return g_recording ? &g_recorded : nullptr;
}

void Watch(std::optional<replay::Replay> replay) {
    g_watched = std::move(replay);
    g_next = 0;
    g_landing.reset();
    ModMain::TickHooks hooks;
    if (g_watched) hooks.keys = [](const Rules::Keys&) { return NextWatchedKeys(); };
    ModMain::SetTickHooks(std::move(hooks));
}

bool Watching() {
    return g_watched.has_value();
}

std::optional<int> WatchedLanding() {
    return g_watched ? g_landing : std::nullopt;
}

}  // namespace ReplayRun
