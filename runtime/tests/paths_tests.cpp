/*
 * Checks how names written with either slash and in any case are turned into real paths, which
 * names count as plain file names, and how the program folder can be overridden. The lookups run
 * on real files in a temporary folder, and the expected paths carry the spelling found on disk.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/paths.h"
#include "runtime/tests/temp_folder.h"

namespace {

using rt::testing::TempFolder;

// The unnamed stream closes at the end of its statement, so the file is complete when this
// returns.
void Touch(const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

TEST(Resolve, MatchesEachPartWithoutRegardToCase) {
    TempFolder dir;
    const auto& base = dir.Path();
    Touch(base / "graphics" / "Dirt.bmp");
    Touch(base / "music" / "title.mid");
    // The leading backslash does not make the name absolute; it is still looked up below base.
    EXPECT_EQ(rt::Resolve(base, "\\Graphics\\Dirt.Bmp"), base / "graphics" / "Dirt.bmp");
    EXPECT_EQ(rt::Resolve(base, "graphics/DIRT.BMP"), base / "graphics" / "Dirt.bmp");
    EXPECT_EQ(rt::Resolve(base, "\\Music\\Title.MID"), base / "music" / "title.mid");
    // What matches nothing stays as written, so opening it fails as a missing file.
    EXPECT_EQ(rt::Resolve(base, "\\Graphics\\Nope.bmp"), base / "graphics" / "Nope.bmp");
    // No folder matches "Sound", so the remaining parts are kept as written and only the
    // separators change.
    EXPECT_EQ(rt::Resolve(base, "\\Sound\\Dirt\\a.wav"), base / "Sound" / "Dirt" / "a.wav");
}

TEST(Resolve, PrefersTheExactSpelling) {
    TempFolder dir;
    // Both spellings exist side by side, which needs a case-sensitive file system. Asking for each
    // in turn shows that the order of the folder listing does not decide.
    Touch(dir.Path() / "levels" / "a.zvl");
    Touch(dir.Path() / "levels" / "A.ZVL");
    EXPECT_EQ(rt::Resolve(dir.Path(), "levels\\A.ZVL"), dir.Path() / "levels" / "A.ZVL");
    EXPECT_EQ(rt::Resolve(dir.Path(), "levels\\a.zvl"), dir.Path() / "levels" / "a.zvl");
}

TEST(ProgramFolder, IsTheExecutablesFolderUnlessATestSetsOne) {
    EXPECT_EQ(rt::ProgramFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
    rt::SetProgramFolderForTesting("/tmp/zv-crafted");
    EXPECT_EQ(rt::ProgramFolder(), "/tmp/zv-crafted");
    // An empty path ends the override, so later tests see the real folder again.
    rt::SetProgramFolderForTesting({});
    EXPECT_EQ(rt::ProgramFolder(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

TEST(IsPlainFileName, RefusesNamesThatWouldLeaveTheirFolder) {
    for (const char* ok : {"Dirt.Bmp", "Dirt", "a b.mid", "..hidden", "x..y"})
        EXPECT_TRUE(rt::IsPlainFileName(ok)) << ok;
    for (const char* bad :
         {"", ".", "..", "../x.bmp", "a/b", "a\\b", "\\x", "/etc/passwd", "C:x.bmp", "c:\\x"})
        EXPECT_FALSE(rt::IsPlainFileName(bad)) << bad;
    // The explicit length keeps the zero byte in the name; a plain C string would end at "a" and
    // be accepted.
    EXPECT_FALSE(rt::IsPlainFileName(std::string_view("a\0b", 3)));
}

TEST(DisplayPath, ShowsTheNameAsWrittenWithThisSystemsSeparator) {
    EXPECT_EQ(rt::DisplayPath("/opt/zv", "\\graphics\\Dirt.Bmp"), "/opt/zv/graphics/Dirt.Bmp");
    EXPECT_EQ(rt::DisplayPath("/opt/zv/", "\\LogFile.txt"), "/opt/zv/LogFile.txt");
}

}  // namespace
