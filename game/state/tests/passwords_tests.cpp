// The level list: passwords typed on the launcher and the lines shown as passwords.
#include <gtest/gtest.h>

#include "game/run/mod_main.h"
#include "game/run/tests/game_folder_fixture.h"

namespace {

class Passwords : public zvrules::GameFolderTest {
  protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        // Five counted lines, then one beyond the count.
        WriteFile("data.dat",
                  "5\r\nfirst\r\nAbcdefghij\r\nfive5\r\nABCDEFGHzz\r\n pad \r\nbeyond\r\n");
    }
};

TEST_F(Passwords, TypedPasswordsPickTheirLevel) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 1},           {"first", 1},
        {"abcdefgh", 2},    // eight characters match a ten-character line; the earlier of two wins
        {"ABCDEFGHIJ", 1},  // the whole ten characters are more than the compared part
        {"abcde", 1},       // a shorter prefix selects nothing
        {"FIVE5", 3},       // a five-character line is matched whole, in any case
        {"five", 1},       {" pad ", 5},  // blanks count
        {"pad", 1},        {" PAD", 1},
        {"beyond", 1},  // present in the file but beyond the count
    };
    for (const auto& [typed, level] : cases) {
        EXPECT_EQ(ModMain::LevelForPassword(typed), level) << '"' << typed << '"';
    }
}

TEST_F(Passwords, LevelLinesAreShownWholeAndMissingOnesAsError) {
    EXPECT_EQ(ModMain::LevelListLine(0), "");
    EXPECT_EQ(ModMain::LevelListLine(-3), "");
    EXPECT_EQ(ModMain::LevelListLine(2), "Abcdefghij");
    EXPECT_EQ(ModMain::LevelListLine(5), " pad ");
    EXPECT_EQ(ModMain::LevelListLine(6), "beyond");
    EXPECT_EQ(ModMain::LevelListLine(7), "ERROR");
    EXPECT_EQ(ModMain::LevelListLine(8), "ERROR");
}

TEST_F(Passwords, TheFileIsReadAgainOnEveryCall) {
    EXPECT_EQ(ModMain::LevelListLine(1), "first");
    WriteFile("data.dat", "1\rsecond\r");  // CR alone also ends a line
    EXPECT_EQ(ModMain::LevelListLine(1), "second");
    EXPECT_EQ(ModMain::LevelForPassword("second"), 1);
    EXPECT_EQ(ModMain::LevelForPassword("first"), 1);
}

TEST_F(Passwords, FailuresAreSilentAndGiveLevelOneOrError) {
    const size_t logBefore = ModLog::LogText().size();

    std::filesystem::remove(folder_ / "data.dat");
    EXPECT_EQ(ModMain::LevelForPassword("abcdefgh"), 1);
    EXPECT_EQ(ModMain::LevelListLine(0), "ERROR");
    EXPECT_EQ(ModMain::LevelListLine(1), "ERROR");

    WriteFile("data.dat", "40000\r\nfirst\r\n");  // the count does not fit 16 bits
    EXPECT_EQ(ModMain::LevelForPassword("first"), 1);
    EXPECT_EQ(ModMain::LevelListLine(1), "ERROR");

    WriteFile("data.dat", "9\r\nfirst\r\nsecond\r\n");  // fewer lines than the count
    EXPECT_EQ(ModMain::LevelForPassword("second"), 2);  // found before the lines run out
    EXPECT_EQ(ModMain::LevelForPassword("nothing"), 1);

    WriteFile("data.dat", "  2 levels\r\nfirst\r\nsecond\r\n");  // a leading number
    EXPECT_EQ(ModMain::LevelForPassword("second"), 2);
    WriteFile("data.dat", "two\r\nfirst\r\nsecond\r\n");  // no number counts as 0
    EXPECT_EQ(ModMain::LevelForPassword("first"), 1);
    EXPECT_EQ(ModMain::LevelForPassword("second"), 1);
    EXPECT_EQ(ModMain::LevelListLine(2), "second");

    EXPECT_EQ(ModLog::LogText().size(), logBefore);
}

}  // namespace
