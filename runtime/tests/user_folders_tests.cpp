#include <gtest/gtest.h>

#include <fstream>

#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/tests/temp_folder.h"
#include "runtime/tests/user_folders_env.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace {

using rt::testing::TempFolder;
using rt::testing::UserFoldersEnv;

void Write(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

class UserFolders : public ::testing::Test {
  protected:
    void SetUp() override { rt::SetProgramFolderForTesting(program.Path()); }
    void TearDown() override { rt::SetProgramFolderForTesting({}); }
    UserFoldersEnv env;
    TempFolder program;
};

TEST_F(UserFolders, FollowTheXdgVariablesAndTheirDefaults) {
    EXPECT_EQ(rt::UserConfigFolder(), env.Root() / "config" / "zephyrvale");
    EXPECT_EQ(rt::UserDataFolder(), env.Root() / "data" / "zephyrvale");
    EXPECT_EQ(rt::UserStateFolder(), env.Root() / "state" / "zephyrvale");
    // Unset, empty or relative (which the rules say to ignore): the defaults below HOME.
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("XDG_DATA_HOME", "", 1);
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    const std::filesystem::path home = env.Root() / "home";
    EXPECT_EQ(rt::UserConfigFolder(), home / ".config" / "zephyrvale");
    EXPECT_EQ(rt::UserDataFolder(), home / ".local" / "share" / "zephyrvale");
    EXPECT_EQ(rt::UserStateFolder(), home / ".local" / "state" / "zephyrvale");
}

TEST_F(UserFolders, TheUsersFileComesFirstThenTheProgramFolder) {
    const std::filesystem::path user = rt::UserDataFolder();
    Write(user / "levels" / "1.zvl", "mine");
    Write(user / "Graphics" / "Ice.BMP", "mine");
    Write(program.Path() / "levels" / "1.zvl", "shipped");
    Write(program.Path() / "levels" / "2.zvl", "shipped");
    Write(program.Path() / "data.dat", "shipped");

    rt::SetUsesUserFoldersForTesting(true);
    EXPECT_EQ(rt::FindDataFile("\\levels\\1.zvl"), user / "levels" / "1.zvl");
    EXPECT_EQ(rt::DataFolderHolding("\\levels\\1.zvl"), user);
    // Matched without regard to case there too.
    EXPECT_EQ(rt::FindDataFile("\\graphics\\ice.bmp"), user / "Graphics" / "Ice.BMP");
    // What the user does not have comes from the program folder, file by file.
    EXPECT_EQ(rt::FindDataFile("\\levels\\2.zvl"), program.Path() / "levels" / "2.zvl");
    EXPECT_EQ(rt::FindDataFile("data.dat"), program.Path() / "data.dat");
    EXPECT_EQ(rt::DataFolderHolding("data.dat"), program.Path());
    // A name that climbs out of its folder is never looked for in the user's folder.
    Write(user / "secret", "x");
    EXPECT_EQ(rt::DataFolderHolding("levels\\..\\secret"), program.Path());
    // Missing in both: the program folder's path, so it fails as a missing file always did.
    EXPECT_EQ(rt::FindDataFile("\\levels\\3.zvl"), program.Path() / "levels" / "3.zvl");

    // Beside a program folder that can be written, the user's folder is not looked at.
    rt::SetUsesUserFoldersForTesting(false);
    EXPECT_EQ(rt::FindDataFile("\\levels\\1.zvl"), program.Path() / "levels" / "1.zvl");
}

TEST_F(UserFolders, AProgramFolderThatCannotBeWrittenSendsTheLogToTheStateFolder) {
    EXPECT_FALSE(rt::UsesUserFolders());  // a test folder, writable
    EXPECT_EQ(rt::LogFilePath(), program.Path() / "LogFile.txt");
    rt::SetProgramFolderForTesting(program.Path() / "missing");  // access() fails even for root
    EXPECT_TRUE(rt::UsesUserFolders());
    EXPECT_EQ(rt::LogFilePath(), rt::UserStateFolder() / "LogFile.txt");
}

TEST(ProgramFolder, IsBesideTheProgramUnlessTheProgramIsInstalled) {
    EXPECT_FALSE(rt::ProgramIsInstalled());  // the test programs run from the build tree
    TempFolder prefix;
    const std::filesystem::path programs = prefix.Path() / "lib" / "zephyrvale";
    const std::filesystem::path data = prefix.Path() / "share" / "zephyrvale";
    std::filesystem::create_directories(programs);
    // No data anywhere: the executable's folder, where a missing file is reported.
    EXPECT_EQ(rt::LocateProgramData(programs).folder, programs);
    EXPECT_FALSE(rt::LocateProgramData(programs).installed);
    // Installed: the data of the same prefix, wherever the prefix is.
    std::filesystem::create_directories(data / "levels");
    EXPECT_EQ(rt::LocateProgramData(programs).folder, data);
    EXPECT_TRUE(rt::LocateProgramData(programs).installed);
    // Data beside the program (a build tree, a copied folder) always wins.
    std::filesystem::create_directories(programs / "levels");
    EXPECT_EQ(rt::LocateProgramData(programs).folder, programs);
    EXPECT_FALSE(rt::LocateProgramData(programs).installed);
}

TEST(Settings, RememberTextsAndFlagsInTheUsersConfigFolder) {
    UserFoldersEnv env;
    EXPECT_EQ(UserSettings::Text(UserSettings::kPlayerName, "I Have No Name"), "I Have No Name");
    EXPECT_TRUE(UserSettings::Flag(UserSettings::kSound, true));
    EXPECT_FALSE(UserSettings::Flag(UserSettings::kSound, false));

    UserSettings::SetText(UserSettings::kPlayerName, "Zoë = [x]; y");
    UserSettings::SetFlag(UserSettings::kSound, false);
    UserSettings::SetFlag(UserSettings::kMusic, true);
    EXPECT_EQ(UserSettings::FilePath(),
              (env.Root() / "config" / "zephyrvale" / "zephyrvale.conf").string());
    EXPECT_TRUE(std::filesystem::is_regular_file(UserSettings::FilePath()));
    EXPECT_EQ(UserSettings::Text(UserSettings::kPlayerName, ""), "Zoë = [x]; y");
    EXPECT_FALSE(UserSettings::Flag(UserSettings::kSound, true));
    EXPECT_TRUE(UserSettings::Flag(UserSettings::kMusic, false));
}

TEST(Settings, AFileThatIsNotOursGivesTheFallbacksAndIsLeftAlone) {
    UserFoldersEnv env;
    // A value of the wrong kind.
    Write(UserSettings::FilePath(), "[launcher]\nsound=perhaps\n");
    EXPECT_TRUE(UserSettings::Flag(UserSettings::kSound, true));
    EXPECT_FALSE(UserSettings::Flag(UserSettings::kSound, false));
    // Far too large to be a settings file: neither read nor replaced.
    const std::string huge = "[launcher]\nname=Huge\n" + std::string(1 << 20, '#');
    Write(UserSettings::FilePath(), huge);
    EXPECT_EQ(UserSettings::Text(UserSettings::kPlayerName, "fallback"), "fallback");
    UserSettings::SetText(UserSettings::kPlayerName, "new");
    EXPECT_EQ(rt::ReadWholeFile(UserSettings::FilePath()), huge);
    // A folder where the file should be.
    std::filesystem::remove(UserSettings::FilePath());
    std::filesystem::create_directories(UserSettings::FilePath());
    UserSettings::SetFlag(UserSettings::kMusic, false);
    EXPECT_TRUE(UserSettings::Flag(UserSettings::kMusic, true));
}

// A link planted under the settings' name is replaced by a file of their own, holding what
// it showed; the file it named is never written.
TEST(Settings, ALinkUnderTheNameIsReplacedNotFollowed) {
    UserFoldersEnv env;
    std::filesystem::create_directories(rt::UserConfigFolder());
    const std::filesystem::path victim = rt::UserConfigFolder() / "victim.conf";
    Write(victim, "[launcher]\nname=Linked\n");
    std::filesystem::create_symlink(victim, UserSettings::FilePath());
    EXPECT_EQ(UserSettings::Text(UserSettings::kPlayerName, ""), "Linked");
    UserSettings::SetFlag(UserSettings::kMusic, false);
    EXPECT_EQ(rt::ReadWholeFile(victim), "[launcher]\nname=Linked\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(
        std::filesystem::symlink_status(UserSettings::FilePath())));
    EXPECT_EQ(UserSettings::Text(UserSettings::kPlayerName, ""), "Linked");
    EXPECT_FALSE(UserSettings::Flag(UserSettings::kMusic, true));
}

}  // namespace
