#pragma once
// Why no exit can be reached: the level is searched again with every gate open. When an exit
// can then be reached, the shut gates on that route are what blocks it (each with why its key
// switch was never pressed); when it cannot, walls enclose the exits.
#include <vector>

#include "levelfile/level.h"
#include "solver/solver.h"

namespace solver {

// `reached` holds every cell (Rules::Index) the search reached; `usedKeys` the values of the
// key switches pressed on the way.
std::vector<Blocker> ExplainNoExit(const levelfile::Level& level, const std::vector<bool>& reached,
                                   const std::vector<int>& usedKeys, const SolveOptions& options);

}  // namespace solver
