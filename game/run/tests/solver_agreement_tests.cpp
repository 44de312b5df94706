// The level solver and the game play a level through the same input tick: what the solver
// calls winnable, the game's own tick wins with the same keys.
#include <gtest/gtest.h>

#include "game/run/mod_main.h"
#include "game/run/tests/game_folder_fixture.h"
#include "game/state/game_state.h"
#include "runtime/random.h"
#include "solver/solver.h"
#include "solver/tests/text_board.h"

namespace {

namespace GS = GameState;

class SolverAgreement : public zvrules::GameFolderTest {};

// The exit is sealed off: the way there is a pad whose partner stands in the last column,
// the last column down, and a pad whose partner stands in the last row, beside the exit.
TEST_F(SolverAgreement, PartnersInTheLastColumnAndRowAreDestinationsForBoth) {
    std::vector<std::string> rows(30, std::string(40, '#'));
    rows[0] = "SA#" + std::string(36, '.') + "A";
    for (int y = 1; y < 27; ++y)
        rows[static_cast<size_t>(y)].back() = '.';
    rows[27].back() = 'B';
    rows[29] = "#####BE" + std::string(33, '#');
    const levelfile::Level level = solver_test::TextBoard(rows, 59);
    const solver::Solution s = solver::Solve(level);
    ASSERT_TRUE(s.Won()) << s.reason;

    WriteLevel(1, level);
    GS::LevelNumber = 1;
    ModMain::EndLevel();
    ASSERT_EQ(GS::GameOutcome, 0);
    rt::Randomize(7.0);
    // The route, with Space held on a pad until the random draw gives the partner the route
    // took (each press lands on one of the two pads).
    for (size_t i = 0; i < s.route.size(); ++i) {
        const solver::Input& in = s.route[i];
        const int want = s.routeCells[i];
        for (int press = 0; press < 64; ++press) {
            const int x = GS::PlayerX, y = GS::PlayerY;
            ModMain::InputTick({in.space, in.arrows});
            if (i + 1 == s.route.size() || Rules::Index(GS::PlayerX, GS::PlayerY) == want) break;
            GS::SetPlayerCell(static_cast<int16_t>(x), static_cast<int16_t>(y));  // try again
        }
        if (i + 1 < s.route.size()) {
            ASSERT_EQ(Rules::Index(GS::PlayerX, GS::PlayerY), want) << "tick " << i;
        }
    }
    EXPECT_EQ(GS::LevelNumber, 2);
    EXPECT_NE(NewLog().find("LEVEL CHANGE: the value under the character is: 2\r\n"),
              std::string::npos);
}

}  // namespace
