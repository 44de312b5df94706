/*
 * Builds the starting board, the list of keys that matter and the start cell from a level, then
 * makes boards with opened gates on demand.
 */
#include "solver/state_space.h"

namespace solver {

StateSpace::StateSpace(const levelfile::Level& level) {
    using Rules::kCells;
    std::copy(level.floor.begin(), level.floor.end(), initial_.floor.begin());
    std::copy(level.value.begin(), level.value.end(), initial_.value.begin());
    // Key values that some switch holds and some gate answers to.
    for (int i = 0; i < kCells; ++i) {
        if (initial_.floor[static_cast<size_t>(i)] != Tiles::kKeySwitch) continue;
        const int v = initial_.value[static_cast<size_t>(i)];
        bool opensSomething = false;
        for (int j = 0; j < kCells; ++j)
            opensSomething |= initial_.floor[static_cast<size_t>(j)] == Tiles::kGate &&
                              initial_.value[static_cast<size_t>(j)] == v;
        // Switches with the same value share one bit. Each bit doubles IdCount, hence the cap.
        if (opensSomething &&
            std::find(keyValues_.begin(), keyValues_.end(), v) == keyValues_.end() &&
            keyValues_.size() < kMaxKeys)
            keyValues_.push_back(v);
    }
    // Later finds overwrite start_, so x must stay the outer loop.
    for (int x = 0; x < Rules::kWidth; ++x)
        for (int y = 0; y < Rules::kHeight; ++y)
            if (Tiles::IsStartGate(initial_.Floor(x, y))) start_ = Rules::Index(x, y);
}

// Each board is built once. Expand holds the returned reference across further calls, which works
// because std::map never moves its entries.
const Rules::Board& StateSpace::BoardFor(uint32_t keys) {
    auto it = boards_.find(keys);
    if (it != boards_.end()) return it->second;
    Rules::Board b = initial_;
    // keys = 5 opens the gates of keyValues_[0] and keyValues_[2].
    for (size_t k = 0; k < keyValues_.size(); ++k)
        if (keys & (1u << k)) Rules::OpenGates(b, keyValues_[k]);
    return boards_.emplace(keys, b).first->second;
}

}  // namespace solver
