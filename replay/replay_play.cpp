#include "replay/replay_play.h"

#include <algorithm>
#include <optional>

#include "rules/input_tick.h"
#include "rules/tiles.h"

namespace replay {
namespace {

Rules::Board BoardOf(const levelfile::Level& level) {
    Rules::Board b;
    std::copy(level.floor.begin(), level.floor.end(), b.floor.begin());
    std::copy(level.value.begin(), level.value.end(), b.value.begin());
    return b;
}

// The cell the game starts the player on: the last start gate in reading order (x outer).
std::optional<int> StartGate(const Rules::Board& b) {
    std::optional<int> start;
    for (int x = 0; x < Rules::kWidth; ++x)
        for (int y = 0; y < Rules::kHeight; ++y)
            if (Tiles::IsStartGate(b.Floor(x, y))) start = Rules::Index(x, y);
    return start;
}

std::string Cell(int cell) {
    return "(" + std::to_string(cell % Rules::kWidth) + "," + std::to_string(cell / Rules::kWidth) +
           ")";
}

// The clock's steps before time t (ms after the level's start); a step at t itself comes
// after the tick played then.
int StepsBefore(int64_t t, int phaseMs) {
    return t <= phaseMs ? 0 : static_cast<int>((t - phaseMs - 1) / 1000 + 1);
}

Rules::Keys RulesKeys(const Keys& k) {
    return {k.space, {k.up, k.down, k.left, k.right}};
}

}  // namespace

Played Play(const levelfile::Level& level, const Replay& r) {
    Played out;
    Rules::Board board = BoardOf(level);
    const std::optional<int> gate = StartGate(board);
    const int start = Rules::Index(r.startX, r.startY);
    if (gate && *gate != start) {
        out.reason =
            "it starts at " + Cell(start) + ", not on the level's start gate " + Cell(*gate);
        return out;
    }
    const int limit = std::max(0, level.timeLimitMinutes * 60 + level.timeLimitSeconds);
    Rules::TickState state{board.Ref(), {r.startX, r.startY, r.startCarried}};
    const int n = static_cast<int>(r.ticks.size());
    for (int k = 1; k <= n; ++k) {
        const Tick& tick = r.ticks[static_cast<size_t>(k - 1)];
        const std::string at = "tick " + std::to_string(k) + ": ";
        const int steps = StepsBefore(int64_t{k} * kTickMs, r.clockPhaseMs);
        // The step that would take the clock below 0:00 ends the level.
        if (steps > limit) {
            out.reason = at + "out of time";
            return out;
        }
        std::string fault;
        const Rules::Chooser choose = [&](int count) {
            const int code = state.board.Floor(state.player.x, state.player.y);
            const std::vector<int> targets = Rules::TeleportTargets(state.board, code);
            if (!tick.teleport) {
                fault = at + "a teleport, but the replay does not say where it lands";
                // The partners first: a route rarely teleports to stay where it is.
                const int here = Rules::Index(state.player.x, state.player.y);
                out.landings = targets;
                std::stable_partition(out.landings.begin(), out.landings.end(),
                                      [here](int c) { return c != here; });
                return 0;
            }
            const auto it = std::find(targets.begin(), targets.end(), *tick.teleport);
            if (it == targets.end() || static_cast<int>(targets.size()) != count) {
                fault = at + "a teleport cannot land on " + Cell(*tick.teleport);
                return 0;
            }
            return static_cast<int>(it - targets.begin());
        };
        const Rules::TickResult done = Rules::InputTick(state, RulesKeys(tick.keys), choose);
        out.ticks = k;
        if (fault.empty() && tick.teleport && done.teleportChoices == 0)
            fault = at + "the replay has a teleport land where none happened";
        if (!fault.empty()) {
            out.reason = fault;
            return out;
        }
        out.points += done.move.points;
        if (done.exitLevel >= 0) {
            if (k != n) {
                out.reason =
                    at + "it takes an exit before its last tick (" + std::to_string(n) + ")";
                return out;
            }
            out.finished = true;
            out.exitLevel = done.exitLevel;
            out.secondsLeft = limit - steps;
            return out;
        }
    }
    out.reason = "the keys end after " + std::to_string(n) + " ticks without taking an exit";
    return out;
}

namespace {

// Finds landings for the route's teleports, depth first (partners before the pad itself),
// with a bound on the plays tried; the first that lets the route finish is taken.
class LandingSearch {
  public:
    LandingSearch(const levelfile::Level& level, Replay& r) : level_(level), r_(r) {}

    bool Run() {
        best_.reset();
        Try(0);
        if (!best_) return false;
        r_ = *best_;
        return true;
    }

  private:
    // Plays with the landings chosen so far; at the first teleport still open, tries each.
    void Try(int depth) {
        if (best_ || ++plays_ > kMaxPlays || depth > kMaxDepth) return;
        const Played p = Play(level_, r_);
        if (p.finished) {
            best_ = r_;
            return;
        }
        // "tick K: a teleport, but ..." names the open teleport.
        const std::string open = "a teleport, but the replay does not say where it lands";
        if (p.reason.find(open) == std::string::npos) return;
        const size_t k = static_cast<size_t>(p.ticks) - 1;
        for (int cell : p.landings) {
            r_.ticks[k].teleport = cell;
            Try(depth + 1);
        }
        r_.ticks[k].teleport.reset();
    }

    static constexpr int kMaxPlays = 20000;
    static constexpr int kMaxDepth = 4096;
    const levelfile::Level& level_;
    Replay& r_;
    std::optional<Replay> best_;
    int plays_ = 0;
};

}  // namespace

Replay FromRoute(const levelfile::Level& level, const std::string& levelHash,
                 const std::vector<Keys>& route) {
    const std::optional<int> gate = StartGate(BoardOf(level));
    if (!gate) throw ReplayError("the level has no start gate");
    if (route.size() > kMaxTicks) throw ReplayError("the route is longer than a replay may be");
    Replay r;
    r.levelHash = levelHash;
    r.startX = *gate % Rules::kWidth;
    r.startY = *gate / Rules::kWidth;
    for (const Keys& k : route)
        r.ticks.push_back({k, {}});
    if (!LandingSearch(level, r).Run())
        throw ReplayError(
            "no landing of its teleports lets the route take an exit on its last tick");
    return r;
}

}  // namespace replay
