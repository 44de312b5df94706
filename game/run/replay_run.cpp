// Recording the levels of a run as replays, and handing out the ticks of a replay watched.
#include "game/run/replay_run.h"

#include <algorithm>

#include "game/run/game_state.h"
#include "runtime/convert.h"

namespace ReplayRun {
namespace {

namespace GS = GameState;

replay::Replay g_recorded;
bool g_recording = false;

std::optional<replay::Replay> g_watched;
size_t g_next = 0;

int32_t Now() {
    return GS::GetDX7().TickCount();
}

}  // namespace

void LevelStarts(const std::filesystem::path& levelFile) {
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

void TickPlayed(const replay::Keys& keys, std::optional<int> landed) {
    if (!g_recording) return;
    if (g_recorded.ticks.size() >= replay::kMaxTicks) {
        g_recording = false;  // longer than a replay may be: this level keeps none
        return;
    }
    if (g_recorded.ticks.empty()) {
        // The first tick is the level's start plus one tick; the clock's next step is due
        // then or later (an overdue step runs after this tick, in the same pass of the loop).
        const int32_t now = Now();
        const int32_t start = now - GS::LoopTimers.InputIntervalMs;
        const int32_t step = std::max(now, GS::LoopTimers.LastClockTick + 1000);
        g_recorded.clockPhaseMs = std::clamp(step - start, 1, replay::kMaxClockPhaseMs);
    }
    g_recorded.ticks.push_back({keys, landed});
}

const replay::Replay* Recorded() {
    return g_recording ? &g_recorded : nullptr;
}

void Watch(std::optional<replay::Replay> replay) {
    g_watched = std::move(replay);
    g_next = 0;
}

bool Watching() {
    return g_watched.has_value();
}

std::optional<replay::Tick> NextWatchedTick() {
    if (!g_watched || g_next >= g_watched->ticks.size()) return std::nullopt;
    return g_watched->ticks[g_next++];
}

}  // namespace ReplayRun
