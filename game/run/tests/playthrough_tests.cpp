// A scripted play of two levels through the rules alone, tick by tick as the main loop runs
// them: password, fruit, key switch and gate, teleporter, exit, and an exit to no level.
#include <gtest/gtest.h>

#include "game/platform/dx7.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/run/tests/game_folder_fixture.h"
#include "game/state/game_state.h"
#include "runtime/random.h"

namespace {

namespace GS = GameState;
using levelfile::CellIndex;

class Playthrough : public zvrules::GameFolderTest {
  protected:
    static void Put(levelfile::Level& level, int x, int y, int code, int value = 0) {
        level.floor[CellIndex(x, y)] = static_cast<uint8_t>(code);
        level.value[CellIndex(x, y)] = static_cast<uint8_t>(value);
    }
    // One input tick and one animation tick with these keys held.
    void Tick(std::initializer_list<int> keys) {
        GS::KeyState.key.fill(0);
        for (int k : keys)
            GS::KeyState.key[k] = 0x80;
        ModMain::InputTick(ModInput::HeldKeys());
        ModMain::AnimateTiles();
    }
};

TEST_F(Playthrough, FromThePasswordToTheLastExit) {
    WriteFile("data.dat", "3\r\nALPHA\r\nBravo123\r\nCHARLIE\r\n");
    levelfile::Level two;
    two.levelName = "Two";
    Put(two, 2, 2, 38);       // start
    Put(two, 3, 2, 16);       // fruit worth 5
    Put(two, 4, 3, 14);       // fruit worth 1, a diagonal step away
    Put(two, 5, 3, 61, 3);    // key switch 3
    Put(two, 6, 3, 60, 3);    // its gate
    Put(two, 7, 3, 62);       // teleporter ...
    Put(two, 30, 20, 62);     // ... and its partner
    Put(two, 31, 20, 43, 3);  // exit to level 3
    WriteLevel(2, two);
    levelfile::Level three;
    three.levelName = "Three";
    Put(three, 10, 10, 40);
    Put(three, 10, 11, 41, 99);  // exit to a level that has no file
    WriteLevel(3, three);

    GS::LevelNumber = ModMain::LevelForPassword("bravo123");
    ASSERT_EQ(GS::LevelNumber, 2);
    ModMain::EndLevel();
    ASSERT_EQ(GS::GameOutcome, 0);
    EXPECT_EQ(GS::LevelPassword, "Bravo123");
    EXPECT_EQ(GS::PlayerX, 2);

    Tick({dx7::DIK_RIGHT});                 // fruit 5
    Tick({dx7::DIK_RIGHT, dx7::DIK_DOWN});  // fruit 1, diagonally
    Tick({dx7::DIK_RIGHT});                 // onto the key switch
    EXPECT_EQ(GS::Points, 6);
    Tick({dx7::DIK_RIGHT});  // the gate is shut
    EXPECT_EQ(GS::PlayerX, 5);
    Tick({dx7::DIK_SPACE});
    EXPECT_EQ(GS::Floor(6, 3), 0);
    Tick({dx7::DIK_RIGHT});
    Tick({dx7::DIK_RIGHT});
    ASSERT_EQ(GS::PlayerX, 7);
    rt::Randomize(5.0);
    for (int t = 0; t < 50 && GS::PlayerX == 7; ++t)
        Tick({dx7::DIK_SPACE});
    ASSERT_EQ(GS::PlayerX, 30);
    ASSERT_EQ(GS::PlayerY, 20);
    Tick({dx7::DIK_RIGHT});
    Tick({dx7::DIK_SPACE});  // exit to level 3 (its frame has moved on; still an exit)
    EXPECT_EQ(GS::LevelNumber, 3);
    EXPECT_EQ(GS::LevelName, "Three");
    EXPECT_EQ(GS::LevelPassword, "CHARLIE");
    EXPECT_EQ(GS::PlayerX, 10);
    EXPECT_EQ(GS::PlayerY, 10);
    EXPECT_EQ(GS::Points, 6);

    Tick({dx7::DIK_DOWN});
    Tick({dx7::DIK_SPACE});
    EXPECT_EQ(GS::LevelNumber, 99);
    EXPECT_EQ(GS::GameOutcome, 3);
    EXPECT_EQ(GS::LevelName, "Three");

    // The log's record of the level changes, in order.
    const std::string log = NewLog();
    const std::vector<std::string> milestones = {
        "EndLevel...\r\n    Info: Level Number is now 2\r\n",
        "    Info: Levelname is Two\r\n",
        "LEVEL CHANGE: the value under the character is: 3\r\nEndLevel...\r\n"
        "    Info: Level Number is now 3\r\nLoading Level...\r\n",
        "    Info: Levelname is Three\r\n",
        "    Info: Start Gate Found...\r\n        X = 10\r\n        Y = 10\r\n",
        "LEVEL CHANGE: the value under the character is: 99\r\nEndLevel...\r\n"
        "    Info: Level Number is now 99\r\nLoading Level...\r\n",
        "99.zvl\r\n    " + ModLog::RunTimeErrorLine(rt::RuntimeError(rt::kFileNotFound)) + "\r\n",
    };
    size_t at = 0;
    for (const std::string& m : milestones) {
        const size_t found = log.find(m, at);
        ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << m << log;
        at = found + m.size();
    }
}

}  // namespace
