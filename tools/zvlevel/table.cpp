// zvlevel table DIR [--into FILE]: the campaign in DIR (1.zvl, 2.zvl, ...) as a Markdown
// table, read off the levels themselves: what each uses, its clock and the solver's routes.
// With --into, the table replaces the one between the markers in FILE.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "levelfile/level.h"
#include "runtime/error.h"
#include "runtime/textfile.h"
#include "solver/fruit_route.h"
#include "solver/solver.h"
#include "tools/zvlevel/commands.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBegin = "<!-- levels: made by zvlevel table, do not edit -->";
constexpr const char* kEnd = "<!-- end of levels -->";

std::string Seconds(int ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", ms / 1000.0);
    return buf;
}

std::string Clock(const levelfile::Level& lv) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", lv.timeLimitMinutes + lv.timeLimitSeconds / 60,
                  lv.timeLimitSeconds % 60);
    return buf;
}

std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The ideas a level uses, named as a player meets them.
std::string Ideas(const levelfile::Level& lv) {
    std::set<int> worths, belts, exits, pads;
    std::set<int> switches, gates;
    bool rubble = false;
    std::vector<int> padCells(256, 0);
    for (int i = 0; i < levelfile::kCells; ++i) {
        const int c = lv.floor[static_cast<size_t>(i)], v = lv.value[static_cast<size_t>(i)];
        if (Tiles::FruitPoints(c) > 0) worths.insert(Tiles::FruitPoints(c));
        const Tiles::Push p = Tiles::ConveyorPush(c);
        if (p.dx || p.dy) belts.insert(p.dx * 3 + p.dy);
        if (Tiles::IsLevelChange(c)) exits.insert(v);
        if (Tiles::IsTeleporter(c)) pads.insert(c), ++padCells[static_cast<size_t>(c)];
        if (c == Tiles::kKeySwitch) switches.insert(v);
        if (c == Tiles::kGate) gates.insert(v);
        rubble |= Tiles::KindOf(c) == Tiles::Kind::Undefined;
    }
    std::vector<std::string> ideas;
    if (worths.size() > 1) {
        std::string w = "fruit";
        for (int p : worths)
            w += (w == "fruit" ? " " : "/") + std::to_string(p);
        ideas.push_back(w);
    } else if (!worths.empty()) {
        ideas.push_back("fruit");
    }
    if (!belts.empty()) ideas.push_back(belts.size() == 4 ? "belts, four ways" : "belts");
    size_t keys = 0;
    for (int s : switches)
        keys += gates.count(s);
    if (keys) ideas.push_back(Plural(keys, "switch", "switches"));
    if (!pads.empty()) ideas.push_back(Plural(pads.size(), "pair of pads", "pairs of pads"));
    if (lv.useLighting && lv.useSpotLighting) ideas.push_back("spot lights");
    if (lv.useLighting && lv.useAmbientLighting && lv.decreaseAmbient) ideas.push_back("darkening");
    if (rubble) ideas.push_back("rubble");
    if (exits.size() > 1) ideas.push_back("branch");
    std::string out;
    for (const auto& i : ideas)
        out += (out.empty() ? "" : ", ") + i;
    return out;
}

std::string Table(const fs::path& dir) {
    std::string t =
        "| Level | Name | Tile set | Ideas | Clock | Shortest route | All fruit | Slack | Points "
        "|\n"
        "|---:|---|---|---|---:|---:|---:|---:|---:|\n";
    for (int n = 1; fs::is_regular_file(dir / (std::to_string(n) + ".zvl")); ++n) {
        const fs::path file = dir / (std::to_string(n) + ".zvl");
        levelfile::Level lv;
        try {
            levelfile::LevelModelSink sink(lv);
            levelfile::ReadLevelFile(file, sink);
        } catch (const levelfile::LevelError& e) {
            throw std::runtime_error(file.string() + ": " + e.Reason());
        }
        const solver::Solution s = solver::Solve(lv);
        const solver::FruitRoute f = solver::SolveAllFruit(lv);
        const std::string set = fs::path(lv.graphicsSet).stem().string();
        char slack[16] = "–";
        if (f.found)
            std::snprintf(slack, sizeof slack, "%.2f",
                          solver::TimeLimitMs(lv) / double(f.RouteMs()));
        t += "| " + std::to_string(n) + " | " + lv.levelName + " | " + set + " | " + Ideas(lv) +
             " | " + Clock(lv) + " | " + (s.reachable ? Seconds(s.RouteMs()) : "none") + " | " +
             (f.found ? Seconds(f.RouteMs()) : "none") + " | " + slack + " | " +
             std::to_string(solver::FruitPointsOf(lv)) + " |\n";
    }
    return t;
}

}  // namespace

int CmdTable(const std::vector<std::string>& args) {
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--into")) {
        std::fprintf(stderr, "usage: zvlevel table DIR [--into FILE]\n");
        return 2;
    }
    std::string table;
    try {
        table = Table(args[0]);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "zvlevel: %s\n", e.what());
        return 1;
    }
    if (args.size() == 1) {
        std::fputs(table.c_str(), stdout);
        return 0;
    }
    try {
        std::string text = rt::ReadWholeFile(args[2]);
        const size_t begin = text.find(kBegin), end = text.find(kEnd);
        if (begin == std::string::npos || end == std::string::npos || end < begin) {
            std::fprintf(stderr,
                         "zvlevel: %s: no lines \"%s\" and \"%s\" to put the table between\n",
                         args[2].c_str(), kBegin, kEnd);
            return 1;
        }
        const size_t from = begin + std::string(kBegin).size();
        text.replace(from, end - from, "\n" + table);
        rt::WriteFileAtomically(args[2], text);
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "zvlevel: %s: %s\n", args[2].c_str(), e.Description().c_str());
        return 1;
    }
    return 0;
}
