// The player's own folders in whole game runs: remembered launcher choices, the log in the
// state folder, and the user's data searched before the program folder.
#include <QTest>

#include "game/log/mod_log.h"
#include "game/run/frmStartup.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/settings.h"
#include "runtime/tests/user_folders_env.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace zvtest {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

levelfile::Level NamedLevel(const std::string& name) {
    levelfile::Level level;
    level.levelName = name;
    level.levelCreator = "Harness";
    level.graphicsSet = kGraphicsSet;
    level.timeLimitMinutes = 5;
    level.floor[levelfile::CellIndex(1, 1)] = 38;  // a start gate
    return level;
}

class UserFoldersRun : public GameRunTest {
  protected:
    // Creates the folders on the way first, since a relative path such as levels/1.zvl names a
    // subfolder that may not exist yet.
    void WriteUserFile(const std::string& relativePath, std::string_view bytes) {
        const std::filesystem::path path = rt::UserDataFolder() / relativePath;
        std::filesystem::create_directories(path.parent_path());
        rt::WriteWholeFile(path, bytes);
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it lasts for the whole
    // of each test.
    rt::testing::UserFoldersEnv user;
};

TEST_F(UserFoldersRun, TheLaunchersChoicesAreKeptForTheNextProgramRun) {
    {
        // The block ends this launcher before the run, so the one made afterwards has to get its
        // values from what was saved.
        frmStartup first;  // nothing remembered yet: the launcher's own defaults
        EXPECT_EQ(first.txtName->text(), "I Have No Name");
        EXPECT_TRUE(first.Check1->isChecked());
        EXPECT_TRUE(first.Check2->isChecked());
    }
    WriteLevel(1, NamedLevel("Shipped"));
    SetOptions({.sound = false, .music = false, .name = "Rosa", .password = "SECRET"});
    SkipIntro().ClickTitle().PressEscape();
    Run();

    frmStartup next;
    EXPECT_EQ(next.txtName->text(), "Rosa");
    EXPECT_FALSE(next.Check1->isChecked());
    EXPECT_FALSE(next.Check2->isChecked());
    EXPECT_EQ(next.txtPassword->text(), "");  // the password is never kept
    // Looks in the settings file itself, because an empty text box alone would not show that the
    // password was left out of it.
    EXPECT_THAT(rt::ReadWholeFile(UserSettings::FilePath()), Not(HasSubstr("SECRET")));
}

TEST_F(UserFoldersRun, TheUsersLevelsTileSetsAndPasswordsComeBeforeTheProgramsOwn) {
    rt::SetUsesUserFoldersForTesting(true);
    WriteLevel(1, NamedLevel("Shipped"));
    WriteLevel(2, NamedLevel("Shipped Two"));
    WriteFile("data.dat", "2\r\nSHIPPED\r\nSHIPPED2\r\n");
    levelfile::Level mine = NamedLevel("Mine");
    mine.graphicsSet = "Mine.bmp";  // only the user has it
    WriteUserFile("levels/1.zvl", levelfile::WriteLevel(mine));
    // A copy of the fixture's tile set under a name that only the user's folder has: if that
    // folder were not searched, the set could not be found.
    WriteUserFile("graphics/Mine.bmp", rt::ReadWholeFile(Folder() / "graphics" / kGraphicsSet));
    // Both folders have a level 1 and a data.dat with different contents, so the names Mine and
    // MINE in the results tell which one was read.
    WriteUserFile("data.dat", "1\r\nMINE\r\n");
    SkipIntro().ClickTitle().PressEscape();
    Run();

    const std::vector<std::string> log = Log();
    EXPECT_THAT(log, Contains("    Loading: " + (rt::UserDataFolder() / "levels/1.zvl").string()));
    EXPECT_THAT(log, Contains("    Info: Levelname is Mine"));
    EXPECT_THAT(log,
                Contains("    Loaded: " + (rt::UserDataFolder() / "graphics/Mine.bmp").string()));
    EXPECT_THAT(log, Not(Contains("    Error: Creating new Graphics set")));
    EXPECT_EQ(GameState::LevelPassword, "MINE");
    // The log went to the state folder, not beside the program.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "LogFile.txt"));
    EXPECT_TRUE(std::filesystem::exists(rt::UserStateFolder() / "LogFile.txt"));
}

TEST_F(UserFoldersRun, ViewLogShowsTheSavedLogOfTheLastRunUntilANewRunWritesOne) {
    rt::SetUsesUserFoldersForTesting(true);
    // No run comes first in this test, so the state folder has to be made by hand before the log
    // is written into it.
    std::filesystem::create_directories(rt::UserStateFolder());
    rt::WriteWholeFile(rt::UserStateFolder() / "LogFile.txt", "an earlier run\r\n\r\n");
    QTest::mouseClick(Launcher().Command2, Qt::LeftButton);
    // The saved text ends in two line breaks and the shown log in one.
    EXPECT_EQ(ModLog::LogText(), "an earlier run\r\n");
    // A second look does not add it again.
    QTest::mouseClick(Launcher().Command2, Qt::LeftButton);
    EXPECT_EQ(ModLog::LogText(), "an earlier run\r\n");
}

}  // namespace
}  // namespace zvtest
