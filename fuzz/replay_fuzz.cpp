// Any bytes as a replay file: the reader either refuses them with a reason or gives a replay
// that writes and reads back the same, and plays on a level without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "levelfile/level.h"
#include "replay/replay_file.h"
#include "replay/replay_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    replay::Replay r;
    try {
        r = replay::Read(text);
    } catch (const replay::ReplayError& e) {
        if (std::string_view(e.what()).empty()) std::abort();
        return 0;
    }
    if (!(replay::Read(replay::Write(r)) == r)) std::abort();
    // A level with a pair of pads and an exit, for the landings and the exit to be met.
    static const levelfile::Level level = [] {
        levelfile::Level lv;
        lv.timeLimitSeconds = 5;
        lv.floor[levelfile::CellIndex(1, 1)] = 62;
        lv.floor[levelfile::CellIndex(2, 1)] = 41;
        lv.floor[levelfile::CellIndex(5, 5)] = 62;
        return lv;
    }();
    const replay::Played p = replay::Play(level, r);
    if (!p.finished && p.reason.empty()) std::abort();
    return 0;
}
