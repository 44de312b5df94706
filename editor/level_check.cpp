/*
 * Turns a level, or a finished solver result, into short sentences for a designer.
 * FindCellProblems walks the grid once, gathers the special cells and then words its findings;
 * FindProblems is the same list with the cells dropped. SolverProblems, Verdict and TrapWarning
 * only read a Solution handed to them and start no search. Nothing is kept between calls, but the
 * level and graphics checks look at the disk each time, so their answer can change while the level
 * does not.
 */
#include "editor/level_check.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "editor/mod_editor.h"
#include "levelfile/graphics_set.h"
#include "pictures/pictures.h"
#include "rules/tiles.h"
#include "runtime/error.h"
#include "runtime/user_folders.h"

namespace LevelCheck {
namespace {

// Undoes levelfile::CellIndex, taking the index as row by row: in a grid 40 wide, index 83 gives
// 83 % 40 = 3 and 83 / 40 = 2, so "(3,2)". The lambda `at` in FindCellProblems splits an index the
// same way and must stay in step.
std::string Cell(int i) {
    return "(" + std::to_string(i % levelfile::kWidth) + "," +
           std::to_string(i / levelfile::kWidth) + ")";
}

// "(1,2), (3,4)" and, past a handful, how many more.
std::string CellList(const std::vector<int>& cells) {
    constexpr size_t kShown = 4;
    std::string out;
    for (size_t k = 0; k < cells.size() && k < kShown; ++k)
        out += (k ? ", " : "") + Cell(cells[k]);
    // Six cells print the first four and " and 2 more". The sizes are unsigned, so the subtraction
    // is made only once the list is known to be longer than kShown.
    if (cells.size() > kShown) out += " and " + std::to_string(cells.size() - kShown) + " more";
    return out;
}

// Whole-number arithmetic: the editor runs in the user's locale, and printf's "%.1f" would
// write "12,3 s" there, unlike zvlevel and the level's own clock.
std::string Seconds(int ms) {
    // Adding 50 before the division rounds to the nearest tenth: 12345 ms becomes 12395 / 100 =
    // 123, "12.3 s", while 12350 ms becomes 124, "12.4 s". Negative times count as 0.
    const long tenths = (static_cast<long>(ms < 0 ? 0 : ms) + 50) / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

bool LevelFileExists(int n) {
    std::error_code ec;
    const std::string name = "levels\\" + std::to_string(n) + ".zvl";
    // The error_code form makes a failed query answer false instead of throwing. A folder with
    // that name does not count as a level either.
    return std::filesystem::is_regular_file(rt::FindDataFile(name), ec);
}

// The graphics set's problem, or empty when it is a picture of the right size.
std::string GraphicsSetProblem(const std::string& name) {
    const std::string quoted = "The graphics set \"" + name + "\"";
    if (name.empty()) return "No graphics set is chosen";
    std::filesystem::path file;
    try {
        // GraphicsFile throws for a name that is not a plain file name. It has its own try block
        // so that this case is worded differently from a missing or unreadable file.
        file = ModEditor::GraphicsFile(name);
    } catch (const rt::RuntimeError&) {
        return quoted + " is not a file name in the graphics folder";
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return quoted + " is not in the graphics folder";
    // Loaded as the palette loads it, so that what passes here is what the editor can show.
    QSize size;
    try {
        size = pictures::Load(file).size();
    } catch (const rt::RuntimeError&) {
        return quoted + " cannot be read as a picture";
    }
    // The sizes compared are constants but the message spells them out as 96 x 1104, so a change
    // to one needs a change to the other.
    if (size.width() != levelfile::kSetWidth || size.height() != levelfile::kSetHeight)
        return quoted + " is " + std::to_string(size.width()) + " x " +
               std::to_string(size.height()) + ", not a 96 x 1104 picture";
    return {};
}

}  // namespace

// Drops the part of a second that is left over, where Seconds rounds: 90500 ms gives s = 90 and
// "1:30".
std::string ClockText(int ms) {
    const int s = ms / 1000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

std::vector<std::string> FindProblems(const levelfile::Level& level) {
    std::vector<std::string> texts;
    for (Problem& p : FindCellProblems(level))
        texts.push_back(std::move(p.text));
    return texts;
}

std::vector<Problem> SolverProblems(const solver::Solution& s, const levelfile::Level& level) {
    std::vector<Problem> problems;
    // An unfinished search proves nothing about the level, so an empty list here does not mean
    // that the level can be won.
    if (s.cancelled || s.tooLarge) return problems;
    if (!s.reachable) {
        for (const solver::Blocker& b : s.blockers)
            problems.push_back({b.text, b.x, b.y});
        // Without a reachable exit there is no route to time, so the clock check below is left
        // out.
        return problems;
    }
    if (!s.inTime)
        problems.push_back({"The clock runs out first: the shortest route takes " +
                                Seconds(s.RouteMs()) + ", the clock gives " +
                                ClockText(solver::TimeLimitMs(level)),
                            s.exitX, s.exitY});
    return problems;
}

std::vector<Problem> FindCellProblems(const levelfile::Level& level) {
    std::vector<Problem> problems;
    auto at = [](int i) { return std::pair{i % levelfile::kWidth, i / levelfile::kWidth}; };
    std::vector<int> gates;
    // Both maps are ordered, so the reports further down come out by rising level number and
    // teleporter code, whatever the position of the cells.
    std::map<int, std::vector<int>> exitsTo;  // level number -> exit cells
    std::map<int, std::vector<int>> pads;     // teleporter code -> its cells
    // Reading order, as the game reads the grid: column by column.
    for (int x = 0; x < levelfile::kWidth; ++x)
        for (int y = 0; y < levelfile::kHeight; ++y) {
            const int i = levelfile::CellIndex(x, y);
            const uint8_t code = level.floor[static_cast<size_t>(i)];
            if (Tiles::IsStartGate(code)) gates.push_back(i);
            if (Tiles::IsLevelChange(code))
                exitsTo[level.value[static_cast<size_t>(i)]].push_back(i);
            if (Tiles::IsTeleporter(code)) pads[code].push_back(i);
        }
    auto add = [&](std::string text, int cell = -1) {
        if (cell < 0) {
            // Leaves x and y at their default of -1, which marks a problem of the whole level.
            problems.push_back({std::move(text)});
            return;
        }
        const auto [x, y] = at(cell);
        problems.push_back({std::move(text), x, y});
    };
    if (gates.empty()) add("No start gate");
    if (exitsTo.empty()) add("No exit");
    // The scan goes column by column, so the last gate is the one furthest right, then lowest:
    // with gates at (5,0) and (2,9), (5,0) is named as the start.
    if (gates.size() > 1)
        add(std::to_string(gates.size()) + " start gates, at " + CellList(gates) +
                ": the player starts on the last one, " + Cell(gates.back()),
            gates.back());
    // Gives one problem for each missing level, not for each exit, and places it on the first exit
    // that leads there.
    for (const auto& [n, cells] : exitsTo)
        if (!LevelFileExists(n))
            add("Level " + std::to_string(n) + " has no file, so " +
                    (cells.size() > 1 ? "the exits at " : "the exit at ") + CellList(cells) +
                    (cells.size() > 1 ? " end" : " ends") + " the game",
                cells.front());
    // Teleporters are partners when they share a tile code, so only a code found on exactly one
    // cell is reported.
    for (const auto& [code, cells] : pads)
        if (cells.size() == 1)
            add("The teleporter at " + Cell(cells[0]) + " has no partner", cells[0]);
    if (std::string g = GraphicsSetProblem(level.graphicsSet); !g.empty()) add(std::move(g));
    if (solver::TimeLimitMs(level) <= 0) add("The time limit is 0:00");
    return problems;
}

std::string Verdict(const solver::Solution& s, const levelfile::Level& level) {
    if (s.cancelled) return "The search was cancelled";
    if (s.tooLarge) return "Not solved: " + s.reason;
    const int limit = solver::TimeLimitMs(level);
    // Tested before `reachable`, so that a missing gate gets its own sentence.
    if (s.startX < 0) return "No start gate, so there is no route";
    if (!s.reachable) {
        // Recognised by the solver's wording: if either phrase changes there, these levels fall
        // through to "Not solved".
        const bool noWay = s.reason.starts_with("no exit can be reached") ||
                           s.reason.find("no level-change tile") != std::string::npos;
        // Any other reason is a search that gave up on its own, and says why.
        return noWay ? "No exit can be reached" : "Not solved: " + s.reason;
    }
    if (!s.inTime)
        return "The shortest route takes " + Seconds(s.RouteMs()) + "; the clock gives " +
               ClockText(limit);
    return "Winnable in " + Seconds(s.RouteMs()) + " of " + ClockText(limit) + " (" +
           std::to_string(s.route.size()) + " input ticks)";
}

std::string TrapWarning(const solver::Solution& s) {
    // When no exit can be reached from the start, Verdict already says so and a warning about one
    // place would add nothing.
    if (s.trapStates == 0 || !s.reachable) return {};
    return "A player can get stuck: from (" + std::to_string(s.trapX) + "," +
           std::to_string(s.trapY) + ") no exit can be reached any more";
}

}  // namespace LevelCheck
