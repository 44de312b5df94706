// zvlevel verify LEVEL REPLAY...: each replay played through the rules on the level.
#include <cstdio>
#include <string>

#include "levelfile/level.h"
#include "replay/replay_file.h"
#include "replay/replay_play.h"
#include "tools/zvlevel/commands.h"

namespace {

// Minutes are not carried into hours: 125 gives "2:05" and 3600 gives "60:00".
std::string Clock(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

}  // namespace

// Loads the level once, then plays each replay against it. Returns 2 for too few arguments, 1 if
// the level fails to load or at least one replay is refused or does not finish, and 0 when all
// finish.
int CmdVerify(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: zvlevel verify LEVEL REPLAY...\n");
        return 2;
    }
    const std::string& file = args[0];
    levelfile::Level level;
    std::string hash;
    try {
        levelfile::LevelModelSink sink(level);
        levelfile::ReadLevelFile(file, sink);
        // Computed from the file name, not from the parsed level; the loop below passes it to
        // CheckMadeFor for each replay.
        hash = replay::LevelFileHash(file);
    } catch (const levelfile::LevelError& e) {
        ReportError(file, e);
        return 1;
    } catch (const replay::ReplayError& e) {
        std::fprintf(stderr, "zvlevel: %s\n", e.what());
        return 1;
    }
    bool allFinish = true;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Caught per replay, so a ReplayError refuses that one and the loop goes on to the next.
        try {
            const replay::Replay r = replay::ReadFile(name);
            // Must come before Play: a throw here skips playing the replay.
            replay::CheckMadeFor(r, hash);
            const replay::Played p = replay::Play(level, r);
            if (p.finished) {
                std::printf("%s: finished: %d points, %s left\n", name.c_str(), p.points,
                            Clock(p.secondsLeft).c_str());
            } else {
                // An unfinished run is a result and goes to stdout; refusals go to stderr.
                std::printf("%s: does not finish: %s\n", name.c_str(), p.reason.c_str());
                allFinish = false;
            }
        } catch (const replay::ReplayError& e) {
            std::fprintf(stderr, "zvlevel: %s: refused: %s\n", name.c_str(), e.what());
            allFinish = false;
        }
    }
    return allFinish ? 0 : 1;
}
