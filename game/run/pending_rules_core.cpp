// Placeholder until the rules land: the functions exist and do nothing.
// (rules_core.cpp replaces this file.)
#include "game/run/rules_core.h"

namespace Rules {
Delta ArrowDelta(const Arrows&, int, int) { return {}; }
MoveOutcome TryMove(Board&, Player&, int, int) { return {}; }
bool ApplyConveyor(const Board&, Player&) { return false; }
void Animate(Board&, std::array<int16_t, kCells>*) {}
std::vector<int> OpenGates(Board&, int) { return {}; }
std::vector<int> TeleportTargets(const Board&, int) { return {}; }
}  // namespace Rules
