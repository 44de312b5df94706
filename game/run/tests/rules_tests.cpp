// The tile rules over the game state: input ticks, Space actions, gates and teleporters.
#include <gtest/gtest.h>

#include "game/platform/dx7.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/run/tests/game_folder_fixture.h"
#include "game/state/game_state.h"
#include "runtime/random.h"

namespace {

namespace GS = GameState;

// The fixture has the same name as the global namespace Rules, so code inside it must write
// ::Rules to reach the rules' own types.
class Rules : public zvrules::GameFolderTest {
  protected:
    // Writes the cell and its pixel pair together, as GameState::SetPlayerCell does but without a
    // range check: Place(6, 5) gives pixels 96 and 80. OnConveyor keeps its value.
    void Place(int x, int y) {
        GS::PlayerX = static_cast<int16_t>(x);
        GS::PlayerY = static_cast<int16_t>(y);
        GS::PlayerPixelX = static_cast<int16_t>(x * 16);
        GS::PlayerPixelY = static_cast<int16_t>(y * 16);
    }
    // Clears the whole snapshot before setting the named keys, so each call replaces the last one
    // and Hold({}) lets every key go. 0x80 is the high bit that DirectInput sets for a key that is
    // down.
    void Hold(std::initializer_list<int> keys) {
        GS::KeyState.key.fill(0);
        for (int k : keys)
            GS::KeyState.key[k] = 0x80;
    }
    // The rules' part of one input tick, with the arrows held and Space as given.
    void InputTick(bool space = false) {
        ::Rules::Keys keys = ModInput::HeldKeys();
        // Overrides what HeldKeys read, so a test presses Space through the argument and not
        // through Hold.
        keys.space = space;
        ModMain::InputTick(keys);
    }
    void ExpectPlayerAt(int x, int y) {
        EXPECT_EQ(GS::PlayerX, x);
        EXPECT_EQ(GS::PlayerY, y);
        EXPECT_EQ(GS::PlayerPixelX, x * 16);
        EXPECT_EQ(GS::PlayerPixelY, y * 16);
    }
};

TEST_F(Rules, WalkingIntoFruitScoresAndClearsIt) {
    GS::Floor(6, 5) = 17;
    GS::Points = 4;
    Place(5, 5);
    Hold({dx7::DIK_RIGHT});
    InputTick();
    EXPECT_EQ(GS::Points, 14);
    EXPECT_EQ(GS::Floor(6, 5), 0);
    ExpectPlayerAt(6, 5);
}

TEST_F(Rules, ArrowsMoveDiagonallyAndNeverOffTheGrid) {
    // The two cells beside the diagonal are filled, with a 1 to the right and a closed gate above,
    // and still the step from (5, 5) to (6, 4) succeeds.
    GS::Floor(6, 5) = 1;
    GS::Floor(5, 4) = 60;
    Place(5, 5);
    Hold({dx7::DIK_UP, dx7::DIK_RIGHT});
    InputTick();
    ExpectPlayerAt(6, 4);

    Place(39, 29);
    Hold({dx7::DIK_DOWN, dx7::DIK_RIGHT});
    InputTick();
    ExpectPlayerAt(39, 29);
    Hold({dx7::DIK_UP, dx7::DIK_DOWN, dx7::DIK_LEFT, dx7::DIK_RIGHT});
    InputTick();  // Down and Right point off the grid, so Up and Left stand
    ExpectPlayerAt(38, 28);

    GS::Floor(37, 28) = 200;  // undefined codes are walls
    Hold({dx7::DIK_LEFT});
    InputTick();
    ExpectPlayerAt(38, 28);
}

TEST_F(Rules, WithoutAKeyboardTheLastSnapshotKeepsActing) {
    // With no device to read from, nothing refreshes KeyState between ticks, so one Hold moves the
    // player twice, from row 5 to row 7.
    ASSERT_EQ(GS::Keyboard, nullptr);
    Place(5, 5);
    Hold({dx7::DIK_DOWN});
    InputTick();
    InputTick();
    ExpectPlayerAt(5, 7);
}

TEST_F(Rules, ARiderCollectsFruitWhileTheConveyorCarriesIt) {
    GS::Floor(5, 5) = 52;  // right
    GS::Floor(6, 5) = 53;
    GS::Floor(6, 4) = 15;
    Place(5, 5);
    Hold({});
    InputTick();
    ExpectPlayerAt(6, 5);
    EXPECT_EQ(GS::OnConveyor, -1);

    Hold({dx7::DIK_UP});
    // On (6, 5) Up reaches for the fruit at (6, 4), worth 2, and empties that cell, while conveyor
    // 53 carries the player on to (7, 5).
    InputTick();
    EXPECT_EQ(GS::Points, 2);
    EXPECT_EQ(GS::Floor(6, 4), 0);
    ExpectPlayerAt(7, 5);  // the conveyor moved the player, the arrow did not
    EXPECT_EQ(GS::OnConveyor, -1);

    InputTick();  // off the conveyor chain: the arrow works again on the next tick
    ExpectPlayerAt(7, 5);
    EXPECT_EQ(GS::OnConveyor, 0);
    InputTick();
    ExpectPlayerAt(7, 4);
}

TEST_F(Rules, AnUpConveyorOnTheTopRowLeavesTheArrowsFree) {
    GS::Floor(3, 0) = 45;
    Place(3, 0);
    // Set beforehand so that the zero below proves the tick cleared the flag.
    GS::OnConveyor = -1;
    Hold({});
    InputTick();
    ExpectPlayerAt(3, 0);
    EXPECT_EQ(GS::OnConveyor, 0);
    Hold({dx7::DIK_RIGHT});
    InputTick();
    ExpectPlayerAt(4, 0);
}

TEST_F(Rules, AnimationMarksEveryCellOnEveryTick) {
    GS::Floor(0, 0) = 21;
    GS::Floor(39, 29) = 43;
    // Every mark starts set, so the count of 2 shows that the other 1198 were cleared. Both
    // changed codes wrap back, 21 to 18 and 43 to 41.
    GS::CellDirty.Fill(-1);
    ModMain::AnimateTiles();
    EXPECT_EQ(GS::Floor(0, 0), 18);
    EXPECT_EQ(GS::Floor(39, 29), 41);
    int dirty = 0;
    for (int16_t d : GS::CellDirty.Cells())
        dirty += d == -1;
    EXPECT_EQ(dirty, 2);
    EXPECT_EQ(GS::CellDirty(39, 29), -1);
}

TEST_F(Rules, AKeySwitchOpensEveryGateWithItsKey) {
    GS::Floor(1, 1) = 61;
    GS::Value(1, 1) = 3;
    // The first cell, the last row and the last cell: a scan that stopped a row or column early
    // would miss some of them.
    const std::vector<std::pair<int, int>> keyed = {{0, 0}, {20, 29}, {39, 29}};
    for (auto [x, y] : keyed) {
        GS::Floor(x, y) = 60;
        GS::Value(x, y) = 3;
    }
    GS::Floor(9, 9) = 60;
    GS::Value(9, 9) = 4;
    Place(1, 1);
    Hold({});
    InputTick(true);
    for (auto [x, y] : keyed) {
        EXPECT_EQ(GS::Floor(x, y), 0);
        EXPECT_EQ(GS::CellDirty(x, y), -1);
    }
    EXPECT_EQ(GS::Floor(9, 9), 60);
    EXPECT_EQ(GS::CellDirty(9, 9), 0);
    // auto makes a copy of the array here, not a reference, so the comparison after the second
    // tick is with the earlier cells.
    const auto before = GS::Floor.Cells();
    InputTick(true);  // the switch stays and finds nothing more to open
    EXPECT_EQ(GS::Floor.Cells(), before);
    EXPECT_EQ(GS::Floor(1, 1), 61);
}

TEST_F(Rules, ATeleporterWithoutPartnerLeavesThePlayerInPlace) {
    GS::Floor(39, 29) = 65;
    GS::Floor(10, 10) = 64;
    Place(39, 29);
    Hold({});
    InputTick(true);
    ExpectPlayerAt(39, 29);
}

TEST_F(Rules, SpaceOnAnExitChangesLevelAndTheNextTestsSeeTheNewCell) {
    // Level 7 has no start gate; the player keeps its cell, which there is a teleporter.
    levelfile::Level next;
    next.levelName = "Seven";
    next.floor[levelfile::CellIndex(4, 4)] = 62;
    next.floor[levelfile::CellIndex(30, 20)] = 62;
    WriteLevel(7, next);
    GS::Floor(4, 4) = 42;
    GS::Value(4, 4) = 7;
    Place(4, 4);
    GS::Points = 21;
    rt::Randomize(3.0);
    Hold({});
    int teleported = 0;
    // The draw can pick the pad the player already stands on, so one press need not move it. Each
    // try goes back to the exit, and a single tick must then load level 7 and act on the pad now
    // at (4, 4).
    for (int tries = 0; tries < 20 && teleported == 0; ++tries) {
        GS::Floor(4, 4) = 42;  // back to the exit for another try
        GS::Value(4, 4) = 7;
        Place(4, 4);
        ModMain::InputTick({true, {}});
        teleported += GS::PlayerX == 30;
    }
    EXPECT_EQ(teleported, 1);
    ExpectPlayerAt(30, 20);
    EXPECT_EQ(GS::LevelNumber, 7);
    EXPECT_EQ(GS::LevelName, "Seven");
    EXPECT_EQ(GS::Points, 21);
    EXPECT_EQ(GS::GameOutcome, 0);
    EXPECT_TRUE(NewLog().starts_with(
        "LEVEL CHANGE: the value under the character is: 7\r\nEndLevel...\r\n"));
}

TEST_F(Rules, AnExitToAMissingLevelFinishesTheRun) {
    GS::Floor(2, 2) = 41;
    GS::Value(2, 2) = 250;
    Place(2, 2);
    ModMain::InputTick({true, {}});
    // The number changes even though no such level could be loaded.
    EXPECT_EQ(GS::LevelNumber, 250);
    EXPECT_EQ(GS::GameOutcome, 3);
    EXPECT_NE(NewLog().find("LEVEL CHANGE: the value under the character is: 250\r\n"),
              std::string::npos);
}

}  // namespace
