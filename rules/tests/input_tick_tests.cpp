// The one input tick: its order (Space, arrows, conveyor), what it tells its caller, and the
// choosers that record and replay its random part.
#include <gtest/gtest.h>

#include <vector>

#include "rules/input_tick.h"

namespace {

using Rules::Board;
using Rules::Index;
using Rules::Keys;
using Rules::TickState;

constexpr Rules::Arrows kRight{false, false, false, true};

int First(int) {
    return 0;
}

// Records what the game would hear, and goes on after an exit as the game does.
class Heard : public Rules::TickEvents {
  public:
    bool LevelChange(int level, TickState& state) override {
        levels.push_back(level);
        state.player = {10, 10, false};  // the next level's start gate
        return true;
    }
    void GateCell(int, bool opened) override {
        ++cells;
        opened_ += opened;
    }
    void GatesOpened(int count) override { beeps.push_back(count); }
    std::vector<int> levels, beeps;
    int cells = 0, opened_ = 0;
};

TEST(InputTick, SpaceActsBeforeTheArrowsAndTheConveyorLast) {
    Board b;
    b.Floor(1, 1) = 61;  // a key switch of key 3 beside its gate, then a belt to the right
    b.value[Index(1, 1)] = 3;
    b.Floor(2, 1) = 60;
    b.value[Index(2, 1)] = 3;
    b.Floor(20, 20) = 60;
    b.value[Index(20, 20)] = 3;
    b.Floor(9, 9) = 60;  // another key stays shut
    b.value[Index(9, 9)] = 4;
    TickState t{b.Ref(), {1, 1, false}};
    Heard heard;
    const Rules::TickResult r = Rules::InputTick(t, {true, kRight}, First, &heard);
    EXPECT_EQ(r.switchKey, 3);
    EXPECT_EQ(r.gatesOpened, 2);
    EXPECT_EQ(heard.cells, Rules::kCells);
    EXPECT_EQ(heard.opened_, 2);
    EXPECT_EQ(heard.beeps, std::vector<int>{2});
    EXPECT_EQ(b.Floor(9, 9), 60);
    EXPECT_TRUE(r.move.moved) << "the arrow walks through the gate Space opened";
    EXPECT_EQ(r.touched, Index(2, 1));
    EXPECT_EQ(t.player.x, 2);

    // Pressed again the switch finds nothing: no beep. A belt under the player carries them
    // after the arrows, and the next tick's arrow is held back.
    b.Floor(2, 1) = 52;
    Rules::InputTick(t, {}, First, &heard);
    EXPECT_EQ(t.player.x, 3);
    EXPECT_TRUE(t.player.onConveyor);
    t.player = {1, 1, true};
    const Rules::TickResult again = Rules::InputTick(t, {true, kRight}, First, &heard);
    EXPECT_EQ(again.gatesOpened, 0);
    EXPECT_EQ(heard.beeps.size(), 1u);
    EXPECT_FALSE(again.move.moved);
    EXPECT_EQ(t.player.x, 1);
    EXPECT_FALSE(t.player.onConveyor);
}

TEST(InputTick, ATeleporterAsksTheChooserAmongEveryPadOfItsKindAndTheArrowsGoOnFromThere) {
    Board b;
    const std::vector<int> pads = {Index(0, 5), Index(3, 3), Index(39, 0), Index(39, 29)};
    for (int cell : pads)
        b.floor[static_cast<size_t>(cell)] = 64;
    b.Floor(5, 5) = 63;  // another kind is never offered
    for (int choice = 0; choice < 4; ++choice) {
        TickState t{b.Ref(), {3, 3, false}};
        int asked = 0;
        const Rules::TickResult r =
            Rules::InputTick(t, {true, {true, false, false, false}}, [&](int count) {
                asked = count;
                return choice;
            });
        EXPECT_EQ(asked, 4);
        EXPECT_EQ(r.teleportChoices, 4);
        const int landed = pads[static_cast<size_t>(choice)];
        const int y = landed / Rules::kWidth;
        EXPECT_EQ(t.player.x, landed % Rules::kWidth);
        EXPECT_EQ(t.player.y, y >= 1 ? y - 1 : y) << "Up, from the pad landed on";
    }
    TickState t{b.Ref(), {3, 3, false}};
    EXPECT_FALSE(Rules::InputTick(t, {false, {}}, First).SpaceActed());
}

TEST(InputTick, AnExitEndsTheTickUnlessTheCallerGoesOnWithTheNextLevel) {
    Board b;
    b.Floor(4, 4) = 42;
    b.value[Index(4, 4)] = 7;
    TickState t{b.Ref(), {4, 4, false}};
    Rules::TickResult r = Rules::InputTick(t, {true, kRight}, First);
    EXPECT_EQ(r.exitLevel, 7);
    EXPECT_TRUE(r.endedAtExit);
    EXPECT_EQ(t.player.x, 4) << "nothing after the exit";

    Heard heard;
    r = Rules::InputTick(t, {true, kRight}, First, &heard);
    EXPECT_EQ(heard.levels, std::vector<int>{7});
    EXPECT_FALSE(r.endedAtExit);
    EXPECT_EQ(t.player.x, 11) << "the arrow walks on from the next level's start";
}

TEST(InputTick, RecordedChoicesReplayTheSameRun) {
    Board start;
    start.Floor(2, 2) = 62;
    start.Floor(30, 2) = 62;
    start.Floor(30, 20) = 62;
    start.Floor(31, 2) = 14;
    const std::vector<Keys> keys = {
        {true, {}}, {true, kRight}, {false, {}}, {true, {}}, {true, kRight}};
    int draw = 5;
    const auto play = [&](const Rules::Chooser& choose) {
        Board b = start;
        TickState t{b.Ref(), {2, 2, false}};
        std::vector<int> cells;
        for (const Keys& k : keys) {
            Rules::InputTick(t, k, choose);
            cells.push_back(Index(t.player.x, t.player.y));
        }
        return cells;
    };
    Rules::RecordingChooser recorder([&](int count) { return draw++ % count; });
    const std::vector<int> recorded = play(recorder.AsChooser());
    EXPECT_GE(recorder.Answers().size(), 2u);
    Rules::ReplayChooser replay(recorder.Answers());
    EXPECT_EQ(play(replay.AsChooser()), recorded);
    EXPECT_TRUE(replay.AllUsed());
    EXPECT_FALSE(replay.Mismatched());

    Rules::ReplayChooser wrong({2, 9});
    play(wrong.AsChooser());
    EXPECT_TRUE(wrong.Mismatched()) << "an answer the tick could not take, or none left";
}

}  // namespace
