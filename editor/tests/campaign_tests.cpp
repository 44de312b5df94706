// The campaign window on a small crafted campaign: what it lists, what it flags, a double
// click that opens a level, and a password edited and read back from data.dat.
#include <QLabel>
#include <QTableWidget>

#include "editor/campaign.h"
#include "editor/frm_campaign.h"
#include "editor_fixture.h"
#include "levelfile/level.h"
#include "rules/tiles.h"
#include "runtime/textfile.h"

namespace editor_test {
namespace {

class CampaignTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // 1 leads to 2 and to the missing 9; 2 to 5, the campaign's end; 3 only back to 1,
        // so nothing reaches it; 4 cannot be read.
        Write(1, "Meadow", 1, 30, {2, 9});
        Write(2, "Orchard", 0, 45, {5});
        Write(3, "Hidden", 2, 0, {1});
        WriteFile("levels/4.zvl", "Post Development 2nd Gen File\r");
        WriteFile("levels/notes.zvl", "not a numbered level");
        // Levels 1 and 2 share a password (in another case); 3 has none.
        WriteFile("data.dat", "3\r\nMEADOWLY\r\nmeadowlyX\r\n");
    }
    void Write(int n, const std::string& name, int minutes, int seconds, std::vector<int> exits) {
        levelfile::Level level;
        level.levelName = name;
        level.timeLimitMinutes = static_cast<int16_t>(minutes);
        level.timeLimitSeconds = static_cast<int16_t>(seconds);
        level.graphicsSet = "Dirt.Bmp";
        for (size_t i = 0; i < exits.size(); ++i) {
            const int cell = levelfile::CellIndex(5 + static_cast<int>(i), 5);
            level.floor[cell] = 41;
            level.value[cell] = static_cast<uint8_t>(exits[i]);
        }
        levelfile::WriteLevelFile(root / "levels" / (std::to_string(n) + ".zvl"), level);
    }
    static std::string Flags(const Campaign::Entry& e) {
        std::string all;
        for (const std::string& f : e.flags)
            all += f + "|";
        return all;
    }
};

TEST_F(CampaignTest, EveryLevelWithItsFlags) {
    const Campaign::Survey survey = Campaign::LookAtFolders();
    ASSERT_EQ(survey.entries.size(), 4u);
    EXPECT_EQ(survey.ends, std::set<int>{5});
    const Campaign::Entry &one = survey.entries[0], &two = survey.entries[1],
                          &three = survey.entries[2], &four = survey.entries[3];
    EXPECT_EQ(one.exits, (std::vector<int>{2, 9}));
    EXPECT_EQ(Flags(one),
              "an exit leads to level 9 that has no file, so the game ends there|"
              "its password is also level 2's: the first of them wins|");
    // The exit to 5 is the campaign's end, which is no fault.
    EXPECT_EQ(Flags(two), "its password is also level 1's: the first of them wins|");
    EXPECT_EQ(Flags(three), "no chain of exits from level 1 reaches it|no password in data.dat|");
    EXPECT_TRUE(Flags(four).starts_with("cannot be read: line 2")) << Flags(four);

    frmCampaign campaign;
    EXPECT_EQ(campaign.windowTitle(), "Campaign");
    ASSERT_EQ(campaign.grdLevels->rowCount(), 4);
    auto text = [&](int row, int column) { return campaign.grdLevels->item(row, column)->text(); };
    EXPECT_EQ(text(0, frmCampaign::kLevel), "1");
    EXPECT_EQ(text(0, frmCampaign::kName), "Meadow");
    EXPECT_EQ(text(0, frmCampaign::kPassword), "MEADOWLY");
    EXPECT_EQ(text(0, frmCampaign::kClock), "1:30");
    EXPECT_EQ(text(0, frmCampaign::kExits), "2, 9");
    EXPECT_EQ(text(1, frmCampaign::kExits), "5 (the end)");
    EXPECT_EQ(text(2, frmCampaign::kClock), "2:00");
    EXPECT_EQ(text(3, frmCampaign::kName), "(unreadable)");
    EXPECT_TRUE(campaign.lblSummary->text().contains("4 flagged"));
}

TEST_F(CampaignTest, APasswordEditedThereIsWrittenToDataDatAndReadBack) {
    frmCampaign campaign;
    const int row = campaign.RowOf(3);
    ASSERT_EQ(row, 2);
    Write(3, "Renamed", 2, 0, {1});  // seen at the next Look Again, not at a password's edit
    campaign.grdLevels->item(row, frmCampaign::kPassword)->setText("Secret");
    // data.dat in its own format, the other lines as they were.
    EXPECT_EQ(rt::ReadWholeFile(root / "data.dat"), "3\r\nMEADOWLY\r\nmeadowlyX\r\nSecret\r\n");
    EXPECT_EQ(campaign.grdLevels->item(row, frmCampaign::kPassword)->text(), "Secret");
    EXPECT_EQ(campaign.grdLevels->item(row, frmCampaign::kName)->text(), "Hidden");
    EXPECT_EQ(campaign.Shown().entries[2].flags,
              std::vector<std::string>{"no chain of exits from level 1 reaches it"});
    // A level beyond the count becomes typeable; the lines between stay empty.
    EXPECT_EQ(Campaign::SetPassword(6, "LATER"), "");
    EXPECT_EQ(rt::ReadWholeFile(root / "data.dat"),
              "6\r\nMEADOWLY\r\nmeadowlyX\r\nSecret\r\n\r\n\r\nLATER\r\n");
    // Refused: empty, or more than one line; data.dat is left as it was.
    campaign.LookAgain();
    EXPECT_EQ(campaign.grdLevels->item(row, frmCampaign::kName)->text(), "Renamed");
    campaign.grdLevels->item(0, frmCampaign::kPassword)->setText("");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "A password cannot be empty");
    EXPECT_NE(Campaign::SetPassword(1, "two\nlines"), "");
    EXPECT_EQ(rt::ReadWholeFile(root / "data.dat"),
              "6\r\nMEADOWLY\r\nmeadowlyX\r\nSecret\r\n\r\n\r\nLATER\r\n");
    EXPECT_EQ(campaign.grdLevels->item(0, frmCampaign::kPassword)->text(), "MEADOWLY");
}

TEST_F(CampaignTest, F7OpensTheWindowAndADoubleClickOpensTheLevel) {
    window->mnuCampaign->trigger();
    frmCampaign* campaign = window->CampaignWindow();
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(window->mnuCampaign->shortcut().toString(), "F7");
    EXPECT_TRUE(campaign->isVisible());
    emit campaign->grdLevels->cellDoubleClicked(campaign->RowOf(2), frmCampaign::kName);
    EXPECT_EQ(ModEditor::LevelName, "Orchard");
    EXPECT_EQ(ModEditor::LevelFile, root / "levels" / "2.zvl");
}

TEST(CampaignLook, TheLastLevelsExitToALevelWithoutAFileIsTheEnd) {
    // As the shipped campaign ends: the last level leads to 99, which has no file.
    auto level = [](std::vector<int> exits) {
        Campaign::Entry e;
        levelfile::Level lv;
        for (size_t i = 0; i < exits.size(); ++i) {
            lv.floor[i] = 41;
            lv.value[i] = static_cast<uint8_t>(exits[i]);
        }
        e.level = lv;
        return e;
    };
    std::map<int, Campaign::Entry> levels;
    levels[1] = level({2, 50});
    levels[2] = level({99});
    Campaign::PasswordList passwords;
    passwords.count = 2;
    passwords.lines = {"ONE", "TWO"};
    const Campaign::Survey survey = Campaign::Look(levels, passwords);
    EXPECT_EQ(survey.ends, (std::set<int>{3, 99}));
    EXPECT_TRUE(survey.entries[1].flags.empty());
    // An exit to 50 from a level before the last is still to a level that is missing.
    EXPECT_EQ(survey.entries[0].flags,
              std::vector<std::string>{
                  "an exit leads to level 50 that has no file, so the game ends there"});
}

TEST(PasswordList, ReadsAsTheGameDoes) {
    const Campaign::PasswordList list = Campaign::ParsePasswords(" 2x\rONE\r\nTWO\nTHREE");
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.lines, (std::vector<std::string>{"ONE", "TWO", "THREE"}));
    EXPECT_EQ(list.LineOf(3), std::optional<std::string>("THREE"));
    EXPECT_EQ(list.LineOf(0), std::nullopt);
    EXPECT_EQ(list.LineOf(4), std::nullopt);
    EXPECT_EQ(Campaign::PasswordKey("meadowlyX"), "MEADOWLY");
    // The count is the leading decimal number, rounded as the game rounds it.
    for (auto [first, count] : {std::pair{"+3", 3}, {"3.6", 4}, {"\t2.5", 2}, {"x", 0}, {"-4", 0}})
        EXPECT_EQ(Campaign::ParsePasswords(std::string(first) + "\r\nA").count, count) << first;
}

}  // namespace
}  // namespace editor_test
