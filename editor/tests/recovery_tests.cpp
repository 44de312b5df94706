// The recovery file: kept a moment after a change, removed by a save or a normal quit,
// offered at the next start, and written when a signal ends the editor.
#include <sys/wait.h>
#include <unistd.h>
#include <QCloseEvent>
#include <QTest>
#include <csignal>

#include "editor/recovery.h"
#include "editor_fixture.h"
#include "levelfile/level.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace editor_test {
namespace {

class RecoveryTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ModEditor::StartUp();
        window->RecoveryKeeper()->SetDelay(20);
    }
    void TearDown() override {
        Recovery::Remove();
        std::error_code ec;
        std::filesystem::remove(Recovery::FileFor(kDeadPid), ec);
        EditorTest::TearDown();
    }
    static bool Kept() { return std::filesystem::exists(Recovery::OwnFile()); }
    static constexpr long kDeadPid = 999999999;  // beyond any pid_max
};

TEST_F(RecoveryTest, AChangeIsKeptUntilSavedOrQuit) {
    EXPECT_FALSE(Kept());
    ModEditor::SelectedBlock = 4;
    PressCanvas(3, 3, Qt::LeftButton);
    EXPECT_TRUE(window->RecoveryKeeper()->WritePending());
    QTRY_VERIFY_WITH_TIMEOUT(Kept(), 2000);
    EXPECT_EQ(rt::ReadWholeFile(Recovery::OwnFile()), levelfile::WriteLevel(ModEditor::Level));
    EXPECT_TRUE(Recovery::OwnFile().string().starts_with(rt::UserStateFolder().string()));

    // Saved: the file goes, and a later change brings it back.
    ModEditor::WriteLevelFile(Path("levels/4.zvl"));
    EXPECT_FALSE(Kept());
    PressCanvas(4, 3, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Kept(), 2000);
    // Undone back to the saved level: nothing is unsaved, so nothing is kept.
    window->mnuUndo->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!Kept(), 2000);

    PressCanvas(5, 3, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Kept(), 2000);
    prompts.yesNo = {true};
    window->close();
    EXPECT_FALSE(Kept());
}

TEST_F(RecoveryTest, TheNextStartOffersTheKeptLevel) {
    levelfile::Level left = ModEditor::Level;
    left.levelName = "Unsaved";
    left.floor[levelfile::CellIndex(7, 7)] = 12;
    left.value[levelfile::CellIndex(7, 7)] = 200;
    std::filesystem::create_directories(rt::UserStateFolder());
    rt::WriteWholeFile(Recovery::FileFor(kDeadPid), levelfile::WriteLevel(left));
    // A running editor's own file is never offered to another.
    rt::WriteWholeFile(Recovery::FileFor(::getppid()), "busy");

    prompts.yesNo = {true};
    ASSERT_TRUE(window->Form_Load(QSize(1280, 1024)));
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].startsWith("Restore Level: "))
        << prompts.questions[0].toStdString();
    EXPECT_EQ(ModEditor::LevelName, "Unsaved");
    EXPECT_EQ(ModEditor::Value(7, 7), 200);
    EXPECT_EQ(CanvasPixel(7, 7), SetPixel(0, 12));
    EXPECT_TRUE(ModEditor::LevelFile.empty());
    EXPECT_EQ(window->mnuUndo->text(), "Undo Restore");
    // Taken over under this editor's own name; the other one's file is gone.
    EXPECT_FALSE(std::filesystem::exists(Recovery::FileFor(kDeadPid)));
    EXPECT_TRUE(Kept());
    std::filesystem::remove(Recovery::FileFor(::getppid()));

    // Declined: the file goes and the editor starts on a blank level.
    rt::WriteWholeFile(Recovery::FileFor(kDeadPid), levelfile::WriteLevel(left));
    prompts.questions.clear();
    prompts.yesNo = {false};
    ASSERT_TRUE(window->Form_Load(QSize(1280, 1024)));
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Recovery::FileFor(kDeadPid)));
    EXPECT_EQ(ModEditor::LevelName, "");
}

TEST_F(RecoveryTest, ASignalEndsTheEditorWithTheLevelKept) {
    ModEditor::SelectedBlock = 9;
    PressCanvas(10, 10, Qt::LeftButton);
    const std::string expected = levelfile::WriteLevel(ModEditor::Level);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        Recovery::Remove();
        // The child does only what a handler does: it is killed by the signal, promptly.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Recovery::InstallSignalHandlers();
            ::kill(::getpid(), sig);
            ::_exit(0);  // never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig);
        // The file of the editor whose level it holds (the child is a copy of this one).
        const auto file = Recovery::OwnFile();
        ASSERT_TRUE(std::filesystem::exists(file)) << sig;
        EXPECT_EQ(rt::ReadWholeFile(file), expected) << sig;
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
    }
}

}  // namespace
}  // namespace editor_test
