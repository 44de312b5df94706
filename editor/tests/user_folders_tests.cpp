// The editor of an installed game: the player's own levels, tile sets and music.
#include <QFileDialog>
#include <QTest>
#include <QUrl>

#include "editor/frm_gen_options.h"
#include "editor/mod_editor.h"
#include "editor/tests/editor_fixture.h"
#include "runtime/tests/user_folders_env.h"
#include "runtime/user_folders.h"

namespace editor_test {
namespace {

class EditorUserFolders : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        rt::SetUsesUserFoldersForTesting(true);
    }
    // Creates missing parent folders and overwrites an existing file. A failed open ends only this
    // helper, not the calling test.
    void WriteUserFile(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path path = rt::UserDataFolder() / relative;
        std::filesystem::create_directories(path.parent_path());
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // As a member it is constructed before SetUp runs and destroyed after TearDown.
    rt::testing::UserFoldersEnv user;
};

TEST_F(EditorUserFolders, OpenAndSaveStartInTheUsersLevelsAndSaveThere) {
    window->mnuOpen->trigger();
    const std::filesystem::path levels = rt::UserDataFolder() / "levels";
    // Has to be an ASSERT, because the lines below index the first request.
    ASSERT_EQ(prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(prompts.fileDialogs[0].folder.toStdString(), levels.string());
    EXPECT_TRUE(std::filesystem::is_directory(levels));  // made for the player
    // The installed levels are in the side bar, to open one and save a changed copy.
    const QString installed = Path("levels");
    EXPECT_TRUE(prompts.fileDialogs[0].places.contains(installed));
    // Builds the real dialog from the recorded request, so the side bar is checked on the widget
    // and not just in the request.
    auto dialog = ModEditor::MakeFileDialog(prompts.fileDialogs[0], nullptr);
    EXPECT_TRUE(dialog->sidebarUrls().contains(QUrl::fromLocalFile(installed)));

    prompts.fileNames = {QString::fromStdString((levels / "20.zvl").string())};
    window->mnuSave->trigger();
    // The Open request is still at index 0, so the last entry is the one Save made.
    EXPECT_EQ(prompts.fileDialogs.back().folder.toStdString(), levels.string());
    EXPECT_TRUE(std::filesystem::is_regular_file(levels / "20.zvl"));
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages.back().title, "Report");
}

TEST_F(EditorUserFolders, TheUsersTileSetsAndMusicJoinTheListsAndAreLoadedFirst) {
    std::filesystem::create_directories(rt::UserDataFolder() / "graphics");
    const auto userPicture = [](const char* name) {
        return QString::fromStdString((rt::UserDataFolder() / "graphics" / name).string());
    };
    ASSERT_TRUE(MakeGraphicsSet(2).save(userPicture("Mine.bmp"), "BMP"));
    ASSERT_TRUE(MakeGraphicsSet(2).save(userPicture("cave.BMP"), "BMP"));  // replaces Cave.bmp
    // Four bytes are enough because the piece is only listed here, not played.
    WriteUserFile("music/Mine.mid", "MThd");
    // Built after the files are written, since its lists are read straight after construction.
    frmGenOptions dialog(window.get());
    QStringList pictures, music;
    for (int i = 0; i < dialog.flGFX->count(); ++i)
        pictures << dialog.flGFX->item(i)->text();
    for (int i = 0; i < dialog.flMusic->count(); ++i)
        music << dialog.flMusic->item(i)->text();
    // The user's cave.BMP and the installed Cave.bmp differ only in case and share one entry,
    // under the user's spelling. Names from both folders are merged in an order that ignores case,
    // so stone.BMP comes before Zbroken.bmp.
    EXPECT_EQ(pictures,
              QStringList({"cave.BMP", "Dirt.Bmp", "Mine.bmp", "stone.BMP", "Zbroken.bmp"}));
    EXPECT_EQ(music, QStringList({"Cave.mid", "Dirt.Mid", "Mine.mid", "x.MID"}));
    EXPECT_TRUE(ModEditor::LoadPalettePicture("Mine.bmp"));
    // Asks in a third spelling to show that the lookup ignores case and prefers the user's file.
    // Dirt.bmp has no user copy, so it resolves to the installed file under its name on disk.
    EXPECT_EQ(ModEditor::GraphicsFile("CAVE.bmp"), rt::UserDataFolder() / "graphics" / "cave.BMP");
    EXPECT_EQ(ModEditor::GraphicsFile("Dirt.bmp"), root / "graphics" / "Dirt.Bmp");
}

}  // namespace
}  // namespace editor_test
