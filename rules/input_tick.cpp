#include "rules/input_tick.h"

#include <array>

namespace Rules {
namespace {

// The code under the player, or -1 for a player off the grid.
int CodeUnder(const TickState& s) {
    if (!InGrid(s.player.x, s.player.y)) return -1;
    return s.board.floor[Index(s.player.x, s.player.y)];
}

// The Space actions, each looking at the cell under the player after the ones before it.
// False when the tick ends here.
bool SpaceActions(TickState& s, const Chooser& choose, TickEvents* events, TickResult& out) {
    if (!Tiles::SpaceActs(CodeUnder(s))) return true;
    if (Tiles::IsLevelChange(CodeUnder(s))) {
        out.exitLevel = s.board.Value(s.player.x, s.player.y);
        if (!events || !events->LevelChange(out.exitLevel, s)) {
            out.endedAtExit = true;
            return false;
        }
    }
    for (int code = Tiles::kTeleporterFirst; code <= Tiles::kTeleporterLast; ++code) {
        if (CodeUnder(s) != code) continue;
        // Every cell of the grid with this code is a destination, the player's own included.
        std::array<int, kCells> targets;  // only the first teleportChoices are written
        out.teleportChoices = TeleportTargets(s.board, code, targets);
        const int cell = targets[static_cast<size_t>(choose(out.teleportChoices))];
        s.player.x = cell % kWidth;
        s.player.y = cell / kWidth;
    }
    if (CodeUnder(s) == Tiles::kKeySwitch) {
        out.switchKey = s.board.Value(s.player.x, s.player.y);
        out.gatesOpened = ScanGates(s.board, out.switchKey, [events](int cell, bool opened) {
            if (events) events->GateCell(cell, opened);
        });
        if (out.gatesOpened > 0 && events) events->GatesOpened(out.gatesOpened);
    }
    return true;
}

}  // namespace

namespace detail {

bool SpaceActions(TickState& s, const Chooser& choose, TickEvents* events, TickResult& out) {
    return Rules::SpaceActions(s, choose, events, out);
}

}  // namespace detail
}  // namespace Rules
