// The shipped campaign as a player meets it: thirty levels on a curve, each won with all its
// fruit in time (the routes replayed through the game's own rules), clocks that press harder
// towards the end, and no two levels alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "file_formats.h"
#include "replay/replay_file.h"
#include "replay/replay_play.h"
#include "rules/input_tick.h"
#include "rules/rules_core.h"
#include "rules/tiles.h"
#include "shipped.h"
#include "solver/fruit_route.h"
#include "solver/solver.h"

namespace {

namespace fs = std::filesystem;

// Pairs a level with the two solver results the tests judge it by: exit for getting out, fruit for
// getting out with the fruit collected. The tests read these pairs from one shared map, replay the
// fruit route through the rules, and compare levels by clock, route length and floor. Slack()
// divides by the time of the fruit route, so it has a meaning only once fruit.found holds; a limit
// of 40 s over a route of 16 s gives 2.5.
struct Solved {
    levelfile::Level level;
    solver::Solution exit;
    solver::FruitRoute fruit;
    double Slack() const {
        return solver::TimeLimitMs(level) / static_cast<double>(fruit.RouteMs());
    }
};

// Each level solved once for all the tests here.
const std::map<int, Solved>& Campaign() {
    // A function-local static is built on the first call, so the searches run inside the first
    // test that needs them and later tests in the same process reuse the results.
    static const std::map<int, Solved> campaign = [] {
        std::map<int, Solved> c;
        for (const auto& [n, lv] : shipped::Levels())
            c[n] = {lv, solver::Solve(lv), solver::SolveAllFruit(lv)};
        return c;
    }();
    return campaign;
}

// Uses at(), which throws for a number outside the campaign, so pass only keys taken from
// Campaign().
std::string Name(int n) {
    return "level " + std::to_string(n) + " \"" + Campaign().at(n).level.levelName + "\"";
}

// Takes its own copy because sorting reorders it. {3, 1, 2} gives 2; {1.2, 1.4, 1.6, 1.8} has m =
// 2 and gives (1.4 + 1.6) / 2 = 1.5. The list must not be empty, since the even case reads v[m -
// 1].
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The route played through the game's own input tick, with the animation tick after it as
// the main loop runs them. A pad sends the player to its partner, which needs the pair the
// campaign promises.
struct Played {
    // Summed from the ticks before the exit; the tick that takes the exit adds nothing.
    int points = 0;
    bool tookExit = false;
    // Counts the exit tick too, so a route that ends exactly on its exit has as many ticks as
    // inputs.
    size_t ticks = 0;
    // Empty as long as no teleporter broke the pair rule; once set, the replay stops.
    std::string fault;
};

Played Replay(const levelfile::Level& lv, const std::vector<solver::Input>& route) {
    Played out;
    // Play changes the board, so the replay works on a copy and the level stays as it was read.
    Rules::Board b;
    std::copy(lv.floor.begin(), lv.floor.end(), b.floor.begin());
    std::copy(lv.value.begin(), lv.value.end(), b.value.begin());
    Rules::TickState t{b.Ref(), {}};
    // The player starts on the start gate. With several gates the last one scanned wins: the
    // largest x, then the largest y.
    for (int x = 0; x < Rules::kWidth; ++x)
        for (int y = 0; y < Rules::kHeight; ++y)
            if (Tiles::IsStartGate(b.Floor(x, y))) t.player = {x, y, false};
    for (const solver::Input& in : route) {
        ++out.ticks;
        // Taken before the tick, so the chooser below still knows which cell the player set out
        // from.
        const int here = Rules::Index(t.player.x, t.player.y);
        // Answers with an index into the teleport targets. With pads {45, 310} and the player on
        // 45, pads[0] is here, so the answer is 1 and leads to 310; from 310 the answer is 0 and
        // leads back to 45. The remainder keeps the index at 0 when there is a single target.
        const Rules::Chooser partner = [&](int count) {
            const std::vector<int> pads =
                Rules::TeleportTargets(b, b.floor[static_cast<size_t>(here)]);
            if (count != 2) out.fault = "a pad without exactly one partner";
            return pads[0] == here ? 1 % count : 0;
        };
        const Rules::TickResult r = Rules::InputTick(t, {in.space, in.arrows}, partner);
        // The chooser can only record a fault, not stop the tick, so the fault is looked at before
        // the result is used.
        if (!out.fault.empty()) return out;
        if (r.endedAtExit) {
            out.tookExit = true;
            return out;
        }
        out.points += r.move.points;
        Rules::Animate(b, nullptr);
    }
    return out;
}

// Thirty distinct keys with 30 as the largest mean there is no gap, given numbering from 1.
TEST(Campaign, HasThirtyLevels) {
    EXPECT_EQ(Campaign().size(), 30u);
    EXPECT_EQ(Campaign().rbegin()->first, 30);
}

TEST(Campaign, EveryLevelIsWonAndNoPlaceLeavesThePlayerStuck) {
    for (const auto& [n, s] : Campaign()) {
        SCOPED_TRACE(Name(n));
        EXPECT_TRUE(s.exit.Won()) << s.exit.reason;
        EXPECT_EQ(s.exit.trapStates, 0) << "a player can get stuck at (" << s.exit.trapX << ","
                                        << s.exit.trapY << ") with no way to an exit";
    }
}

// Both tookExit and the tick count are needed. A route that never reaches an exit also uses up its
// inputs, and one that exits early leaves some unused.
TEST(Campaign, EveryFruitRouteFitsTheClockAndReplaysToFullPointsOnAnExit) {
    for (const auto& [n, s] : Campaign()) {
        SCOPED_TRACE(Name(n));
        ASSERT_TRUE(s.fruit.found) << s.fruit.reason;
        EXPECT_TRUE(s.fruit.inTime) << s.fruit.reason;
        EXPECT_GT(s.fruit.points, 0) << "every level has fruit to collect";
        const Played played = Replay(s.level, s.fruit.route);
        EXPECT_EQ(played.fault, "");
        EXPECT_TRUE(played.tookExit);
        EXPECT_EQ(played.ticks, s.fruit.route.size()) << "the exit is taken on the last tick";
        EXPECT_EQ(played.points, solver::FruitPointsOf(s.level))
            << solver::FormatRoute(s.fruit.route);
    }
}

// The all-fruit route of every level as a replay file, read back and verified on the level
// file it was made on: it finishes with the level's full points, the clock still running.
TEST(Campaign, EveryAllFruitReplayVerifiesToFullPoints) {
    // The replay goes through Write and Read before it is checked, so anything the file format
    // dropped or changed would show in the played result.
    for (const auto& [n, s] : Campaign()) {
        SCOPED_TRACE(Name(n));
        const fs::path file = shipped::Bin() / "levels" / (std::to_string(n) + ".zvl");
        std::vector<replay::Keys> keys;
        for (const solver::Input& in : s.fruit.route)
            keys.push_back(
                {in.arrows.up, in.arrows.down, in.arrows.left, in.arrows.right, in.space});
        const std::string hash = replay::LevelFileHash(file);
        const replay::Replay made = replay::FromRoute(s.level, hash, keys);
        const replay::Replay read = replay::Read(replay::Write(made));
        ASSERT_NO_THROW(replay::CheckMadeFor(read, hash));
        const replay::Played p = replay::Play(s.level, read);
        EXPECT_TRUE(p.finished) << p.reason;
        EXPECT_EQ(p.points, solver::FruitPointsOf(s.level));
        EXPECT_GT(p.secondsLeft, 0);
    }
}

TEST(Campaign, TeleportersComeInPairsSoNoRouteRestsOnLuck) {
    for (const auto& [n, s] : Campaign()) {
        // Cells grouped by pad code. A code the level does not use has no entry and is not
        // checked; a lone pad or a third one fails. Replay's chooser relies on this rule.
        std::map<int, std::vector<int>> pads;
        for (int i = 0; i < Rules::kCells; ++i)
            if (Tiles::IsTeleporter(s.level.floor[static_cast<size_t>(i)]))
                pads[s.level.floor[static_cast<size_t>(i)]].push_back(i);
        for (const auto& [code, cells] : pads)
            EXPECT_EQ(cells.size(), 2u) << Name(n) << ", pad code " << code;
    }
}

// Slack: the clock over the all-fruit route. Generous at the start, pressing at the end.
TEST(Campaign, ClocksPressHarderAlongTheCurve) {
    std::vector<double> early, late, earlyRoute, lateRoute;
    for (const auto& [n, s] : Campaign()) {
        ASSERT_TRUE(s.fruit.found) << Name(n);
        EXPECT_GE(s.Slack(), 1.1) << Name(n) << ": full points need a fair margin";
        if (n <= 5) {
            EXPECT_GE(s.Slack(), 2.5) << Name(n) << ": the first levels are generous";
        }
        // Levels 1 to 10 form the early group and 21 to 30 the late one; those between count only
        // for the 1.1 margin. Route lengths come from the exit route, not the fruit route.
        if (n <= 10) early.push_back(s.Slack()), earlyRoute.push_back(s.exit.RouteMs());
        if (n >= 21) late.push_back(s.Slack()), lateRoute.push_back(s.exit.RouteMs());
    }
    EXPECT_LE(Median(late), 1.5);
    // Binds harder than the fixed limit once the early median is below 3: with 2.4 there, the late
    // median may be at most 1.2.
    EXPECT_LE(Median(late), Median(early) / 2);
    EXPECT_GE(Median(lateRoute), 2 * Median(earlyRoute)) << "the hard end asks for longer routes";
}

// Of the cells that are not open floor in either of two levels, at most half hold the same
// code in both.
TEST(Campaign, NoTwoLevelsAreNearCopies) {
    const auto& c = Campaign();
    // Starting b just after a compares each pair once and no level with itself.
    for (auto a = c.begin(); a != c.end(); ++a)
        for (auto b = std::next(a); b != c.end(); ++b) {
            int either = 0, same = 0;
            for (size_t i = 0; i < static_cast<size_t>(Rules::kCells); ++i) {
                const uint8_t x = a->second.level.floor[i], y = b->second.level.floor[i];
                if (x == 0 && y == 0) continue;
                ++either;
                same += x == y;
            }
            // With 200 cells counted, 100 matches pass (200 <= 200) and 101 fail (202). Doubling
            // the matches avoids rounding from an integer division.
            EXPECT_LE(2 * same, either) << Name(a->first) << " and " << Name(b->first);
        }
}

TEST(Campaign, EveryIdeaComesBackAndEverySetIsUsed) {
    std::map<Tiles::Kind, int> kinds;
    std::map<std::string, int> sets;
    int spot = 0, darkening = 0;
    for (const auto& [n, s] : Campaign()) {
        // A set, so a kind adds one per level however many cells hold it; the counts below are
        // numbers of levels.
        std::set<Tiles::Kind> here;
        for (uint8_t code : s.level.floor)
            here.insert(Tiles::KindOf(code));
        for (Tiles::Kind k : here)
            ++kinds[k];
        ++sets[s.level.graphicsSet];
        spot += s.level.useLighting && s.level.useSpotLighting;
        darkening += s.level.useLighting && s.level.useAmbientLighting && s.level.decreaseAmbient;
    }
    // Indexing the map creates a zero for a kind no level has, so a missing kind fails instead of
    // being skipped. The range includes Undefined itself.
    for (int k = 0; k <= static_cast<int>(Tiles::Kind::Undefined); ++k)
        EXPECT_GE(kinds[static_cast<Tiles::Kind>(k)], 3) << "tile kind " << k;
    EXPECT_GE(spot, 6);
    EXPECT_GE(darkening, 5);
    int builtSets = 0;
    for (const auto& e : fs::directory_iterator(shipped::Bin() / "graphics"))
        if (e.path().extension() == ".bmp" && e.path().filename() != "Sprites.bmp") {
            ++builtSets;
            EXPECT_GE(sets[e.path().filename().string()], 3) << e.path().filename();
        }
    EXPECT_EQ(builtSets, 5);
}

TEST(Campaign, TheContentReadmeListsTheLevelsAsTheyAre) {
    const char* source = std::getenv("ZV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's table.
    const fs::path out = fs::temp_directory_path() / ("zv-table-" + std::to_string(::getpid()));
    const std::string cmd = "'" + (shipped::Bin() / "zvlevel").string() + "' table '" +
                            (shipped::Bin() / "levels").string() + "' >'" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string table = formats::ReadBytes(out);
    fs::remove(out);
    const std::string readme = formats::ReadBytes(fs::path(source) / "content" / "README.md");
    // The table must appear in the readme as one unbroken run of text, so a change in spacing
    // fails as well as a change in content.
    EXPECT_NE(readme.find(table), std::string::npos)
        << "content/README.md lists other levels; rewrite its table with\n"
           "  cmake --build build -t content_readme\nThe levels now are:\n"
        << table;
}

}  // namespace
