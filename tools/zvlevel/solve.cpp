// zvlevel solve FILE: a shortest winning route for the level, or why it cannot be won.
#include <cstdio>
#include <string>

#include "levelfile/level.h"
#include "tools/zvlevel/commands.h"
#include "solver/solver.h"

namespace {

std::string Clock(int ms) {
    const int s = ms / 1000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

std::string Seconds(int ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", ms / 1000.0);
    return buf;
}

}  // namespace

int CmdSolve(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: zvlevel solve FILE\n");
        return 2;
    }
    levelfile::Level level;
    try {
        levelfile::LevelModelSink sink(level);
        levelfile::ReadLevelFile(args[0], sink);
    } catch (const levelfile::LevelError& e) {
        if (e.Line() > 0)
            std::fprintf(stderr, "zvlevel: %s: line %d: %s\n", args[0].c_str(), e.Line(),
                         e.Reason().c_str());
        else
            std::fprintf(stderr, "zvlevel: %s: %s\n", args[0].c_str(), e.Reason().c_str());
        return 2;
    }
    const solver::Solution s = solver::Solve(level);
    const int limit = solver::TimeLimitMs(level);
    std::printf("%s: \"%s\", clock %s\n", args[0].c_str(), level.levelName.c_str(),
                Clock(limit).c_str());
    if (!s.reachable) {
        std::printf("cannot be won: %s\n", s.reason.c_str());
        return 1;
    }
    std::printf(
        "shortest route: %zu input ticks of %d ms = %s, from the start gate at (%d,%d) "
        "to the exit at (%d,%d), which leads to level %d\n",
        s.route.size(), solver::kInputTickMs, Seconds(s.RouteMs()).c_str(), s.startX, s.startY,
        s.exitX, s.exitY, s.exitLevel);
    std::printf("route: %s\n", solver::FormatRoute(s.route).c_str());
    if (!s.inTime) {
        std::printf("cannot be won: %s\n", s.reason.c_str());
        return 1;
    }
    if (s.trapStates > 0)
        std::printf(
            "warning: %d reachable states can no longer reach an exit, the first at "
            "(%d,%d)\n",
            s.trapStates, s.trapX, s.trapY);
    std::printf("won with %s to spare (%s of %s)\n", Seconds(limit - s.RouteMs()).c_str(),
                Seconds(s.RouteMs()).c_str(), Clock(limit).c_str());
    return 0;
}
