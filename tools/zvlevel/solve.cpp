// zvlevel solve FILE: a shortest winning route for the level, or why it cannot be won.
#include <cstdio>
#include <string>

#include "levelfile/level.h"
#include "replay/replay_file.h"
#include "replay/replay_play.h"
#include "solver/fruit_route.h"
#include "solver/solver.h"
#include "tools/zvlevel/commands.h"

namespace {

// Searches a level for a shortest winning route and prints the findings in the order they become
// known: the clock, the route, whether it fits, and what time is left. Each obstacle on the way
// ends the run with exit code 1, so the later steps can rely on a route that exists and is in
// time. Only then is the all-fruit search run or a replay written.
std::string Clock(int ms) {
    // Whole seconds only, rounded down: 65,900 ms gives 65 s and prints as "1:05".
    const int s = ms / 1000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

// Keeps hundredths, which routes of a few ticks need: 400 ms prints as "0.40 s".
std::string Seconds(int ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", ms / 1000.0);
    return buf;
}

// Writes the route as a replay of the level in `file`: 0 when written, 1 when not.
int WriteReplay(const std::string& out, const std::string& file, const levelfile::Level& level,
                const std::vector<solver::Input>& route) {
    try {
        std::vector<replay::Keys> keys;
        // One entry per input tick, in route order; the values are positional, so they must follow
        // the field order of Keys.
        for (const solver::Input& in : route)
            keys.push_back(
                {in.arrows.up, in.arrows.down, in.arrows.left, in.arrows.right, in.space});
        replay::WriteFile(out, replay::FromRoute(level, replay::LevelFileHash(file), keys));
    } catch (const replay::ReplayError& e) {
        std::fprintf(stderr, "zvlevel: %s: no replay written: %s\n", out.c_str(), e.what());
        return 1;
    }
    std::printf("replay: %s\n", out.c_str());
    return 0;
}

// The route that collects every fruit, after the shortest route's lines: 0 when it fits the
// clock, 1 when it does not or none was found. With replayOut, the route is written there.
int PrintAllFruit(const levelfile::Level& level, const std::string& file,
                  const std::string& replayOut) {
    const solver::FruitRoute r = solver::SolveAllFruit(level);
    if (!r.found) {
        std::printf("all fruit: cannot be had: %s\n", r.reason.c_str());
        return 1;
    }
    std::printf("all fruit: %d points in %zu input ticks = %s\n", r.points, r.route.size(),
                Seconds(r.RouteMs()).c_str());
    std::printf("all-fruit route: %s\n", solver::FormatRoute(r.route).c_str());
    // Written before the clock is judged, so a route that is too slow is still saved although the
    // exit code is 1.
    if (!replayOut.empty() && WriteReplay(replayOut, file, level, r.route) != 0) return 1;
    if (!r.inTime) {
        std::printf("all fruit: not in time: %s\n", r.reason.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int CmdSolve(const std::vector<std::string>& args) {
    bool allFruit = false;
    std::string replayOut, file;
    bool wrong = args.empty();
    // The file must come last and may not begin with two dashes. The option --replay takes
    // whatever follows it, so "--replay a.zvl" uses up the name, leaves the file empty and ends in
    // the usage text.
    for (size_t i = 0; i < args.size() && !wrong; ++i) {
        if (args[i] == "--all-fruit" && !allFruit)
            allFruit = true;
        else if (args[i] == "--replay" && replayOut.empty() && i + 1 < args.size())
            replayOut = args[++i];
        else if (args[i].rfind("--", 0) != 0 && file.empty() && i + 1 == args.size())
            file = args[i];
        else
            wrong = true;
    }
    if (wrong || file.empty()) {
        std::fprintf(stderr, "usage: zvlevel solve [--all-fruit] [--replay OUT] FILE\n");
        return 2;
    }
    levelfile::Level level;
    try {
        levelfile::LevelModelSink sink(level);
        levelfile::ReadLevelFile(file, sink);
    } catch (const levelfile::LevelError& e) {
        ReportError(file, e);
        return 1;
    }
    const solver::Solution s = solver::Solve(level);
    // A search given up for its size does not tell whether the level can be won, so it is an error
    // on stderr, while the verdicts below go to stdout.
    if (s.tooLarge) {
        std::fprintf(stderr, "zvlevel: %s: %s\n", file.c_str(), s.reason.c_str());
        return 1;
    }
    const int limit = solver::TimeLimitMs(level);
    std::printf("%s: \"%s\", clock %s\n", file.c_str(), level.levelName.c_str(),
                Clock(limit).c_str());
    if (!s.reachable) {
        std::printf("cannot be won: %s\n", s.reason.c_str());
        for (const solver::Blocker& b : s.blockers)
            std::printf("blocked: %s\n", b.text.c_str());
        return 1;
    }
    std::printf(
        "shortest route: %zu input ticks of %d ms = %s, from the start gate at (%d,%d) "
        "to the exit at (%d,%d), which leads to level %d\n",
        s.route.size(), solver::kInputTickMs, Seconds(s.RouteMs()).c_str(), s.startX, s.startY,
        s.exitX, s.exitY, s.exitLevel);
    std::printf("route: %s\n", solver::FormatRoute(s.route).c_str());
    // The route has already been printed, so a designer can see how far it overruns the clock.
    if (!s.inTime) {
        std::printf("cannot be won: %s\n", s.reason.c_str());
        return 1;
    }
    // Only a warning: the exit code does not change.
    if (s.trapStates > 0)
        std::printf(
            "warning: %d reachable states can no longer reach an exit, the first at "
            "(%d,%d)\n",
            s.trapStates, s.trapX, s.trapY);
    // A limit of 5,000 ms and a route of 400 ms print "won with 4.60 s to spare (0.40 s of 0:05)".
    std::printf("won with %s to spare (%s of %s)\n", Seconds(limit - s.RouteMs()).c_str(),
                Seconds(s.RouteMs()).c_str(), Clock(limit).c_str());
    // With both options the replay holds the all-fruit route, not the shortest one, and a level
    // that can be won still exits with 1 when its fruit cannot all be had in time.
    if (allFruit) return PrintAllFruit(level, file, replayOut);
    return replayOut.empty() ? 0 : WriteReplay(replayOut, file, level, s.route);
}
