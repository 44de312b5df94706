// A broken level list is named with its line when play starts, once, after the start's
// lines; the run goes on from level 1 as the list's readers have it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"

namespace zvtest {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// One list file and the warning it should give. The name becomes part of the test's name, where
// GoogleTest takes letters, digits and underscores.
struct BrokenList {
    const char* name;
    std::string bytes;
    std::string line;  // after the file's path; "" for none
};

class BrokenLevelList : public GameRunTest, public ::testing::WithParamInterface<BrokenList> {};

TEST_P(BrokenLevelList, IsNamedWithItsLineOnceWhenPlayStarts) {
    const BrokenList& c = GetParam();
    WriteFile("data.dat", c.bytes);
    // SECOND is the second password of the lists that have it, so the start has a reason to look
    // into the list.
    SetOptions({.sound = false, .music = false, .name = "Tester", .password = "SECOND"});
    SkipIntro().ClickTitle().Wait(100).PressEscape();
    Run();
    const std::vector<std::string> log = Log();
    const std::string path = (Folder() / "data.dat").string();
    if (c.line.empty()) {
        // For a whole list the log must not mention the file at all, in a warning or otherwise.
        EXPECT_THAT(log, Not(Contains(HasSubstr("data.dat"))));
        return;
    }
    // Counted rather than searched for, since a second copy of the warning would be wrong too.
    EXPECT_EQ(std::count(log.begin(), log.end(), "    WARNING: " + path + c.line), 1)
        << ::testing::PrintToString(log);
}

INSTANTIATE_TEST_SUITE_P(
    Each, BrokenLevelList,
    ::testing::Values(
        BrokenList{"whole", "2\r\nFIRST\r\nSECOND\r\n", ""},
        BrokenList{"not_a_count", "x\r\nFIRST\r\n", " is broken at line 1: not a count"},
        BrokenList{"empty_first_line", "\r\nFIRST\r\n", " is broken at line 1: not a count"},
        BrokenList{"negative_count", "-1\r\nFIRST\r\n", " is broken at line 1: a count of -1"},
        BrokenList{"fewer_lines", "4\r\nFIRST\r\nSECOND\r\n",
                   " is broken at line 4: the file ends there, but line 1 counts 4 passwords"},
        BrokenList{"a_line_too_long", "2\r\nFIRST\r\n" + std::string(100000, 'S') + "\r\n",
                   " is broken: line 3 is longer than 256 characters"}),
    [](const auto& list) { return std::string(list.param.name); });

}  // namespace
}  // namespace zvtest
