// The launcher and the log window as the player sees and uses them.
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "game/log/frmLog.h"
#include "game/log/mod_log.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_main.h"
#include "game/run/tests/game_run_fixture.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/tests/user_folders_env.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace zvtest {
namespace {

class Launcher : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApplication();
        ModLog::UnloadLogWindow();
        GameState::Reset();
        std::error_code ec;
        std::filesystem::remove(UserSettings::FilePath(), ec);  // the first run's defaults
        std::filesystem::remove_all(rt::UserDataFolder() / "players", ec);
        launcher = std::make_unique<frmStartup>();
        launcher->show();
    }
    void TearDown() override {
        launcher.reset();
        ModLog::UnloadLogWindow();
        ModMain::UnloadGameWindow();
    }
    // Answers the next message box with the button and gives back its title and text.
    void AnswerNextMessageBox(QMessageBox::StandardButton answer) {
        QTimer::singleShot(0, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxTitle = box->windowTitle().toStdString();
            boxText = box->text().toStdString();
            boxIcon = box->icon();
            box->button(answer)->click();
        });
    }
    std::unique_ptr<frmStartup> launcher;
    std::string boxTitle, boxText;
    QMessageBox::Icon boxIcon = QMessageBox::Question;
};

TEST_F(Launcher, OpensWithItsCaptionControlsAndDefaults) {
    EXPECT_EQ(launcher->windowTitle(), "Zephyrvale Launcher");
    EXPECT_EQ(launcher->size(), QSize(467, 245));
    // Equal minimum and maximum sizes are what keep the player from resizing the window.
    EXPECT_EQ(launcher->minimumSize(), launcher->maximumSize());
    EXPECT_EQ(launcher->Frame1->title(), "Options");
    EXPECT_EQ(launcher->Frame1->geometry(), QRect(248, 0, 217, 141));
    EXPECT_EQ(launcher->Picture1->geometry(), QRect(0, 0, 244, 244));
    EXPECT_EQ(launcher->lblmisc[0]->text(), "Player Name:");
    EXPECT_EQ(launcher->lblmisc[1]->text(), "Password:");
    EXPECT_EQ(launcher->txtName->text(), "I Have No Name");
    EXPECT_EQ(launcher->txtName->maxLength(), 14);
    EXPECT_EQ(launcher->txtPassword->text(), "");
    EXPECT_EQ(launcher->txtPassword->maxLength(), 8);
    EXPECT_EQ(launcher->Check1->text(), "Sound");
    EXPECT_EQ(launcher->Check2->text(), "Music");
    EXPECT_EQ(ModMain::SoundCheckValue(), 1);
    EXPECT_EQ(ModMain::MusicCheckValue(), 1);
    EXPECT_EQ(launcher->Command1->text(), "Run Zephyrvale");
    EXPECT_EQ(launcher->Command2->text(), "View Log");
    EXPECT_EQ(launcher->Command3->text(), "Quit Zephyrvale");
    EXPECT_EQ(launcher->Command3->geometry(), QRect(248, 220, 217, 21));
    EXPECT_FALSE(launcher->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(launcher->windowFlags() & Qt::WindowMinimizeButtonHint);
}

// The fixture's launcher already exists, so each half sets the program folder first and then
// constructs a launcher of its own to see the effect.
TEST_F(Launcher, ShowsTheOptionsPictureAndLeavesTheBoxEmptyWithoutIt) {
    // No picture in the program folder (the test folder is empty): an empty box, no failure.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zv-launcher-pic";
    std::filesystem::create_directories(folder / "Graphics");
    QImage image(244, 244, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Asserted, because without a written JPG the check for a shown picture would fail for the
    // wrong reason.
    ASSERT_TRUE(
        image.save(QString::fromStdString((folder / "Graphics" / "Options.JPG").string()), "JPG"));
    rt::SetProgramFolderForTesting(folder);
    frmStartup withPicture;
    EXPECT_FALSE(withPicture.Picture1->pixmap().isNull());
    std::filesystem::remove_all(folder);
    // Points below the folder just deleted, so no Graphics folder can be found there.
    rt::SetProgramFolderForTesting(folder / "missing");
    frmStartup without;
    EXPECT_TRUE(without.Picture1->pixmap().isNull());
    // Passes an empty path so that later tests do not keep looking in the deleted folder.
    rt::SetProgramFolderForTesting({});
}

TEST_F(Launcher, ThePasswordIsTypedInCapitalsWithTheCaretAtTheEnd) {
    QTest::keyClicks(launcher->txtPassword, "abc");
    EXPECT_EQ(launcher->txtPassword->text(), "ABC");
    EXPECT_EQ(launcher->txtPassword->cursorPosition(), 3);
    // Typed in the middle, the caret still goes to the end.
    launcher->txtPassword->setCursorPosition(1);
    // With the caret after the A, the x lands between A and B and gives AXBC; the caret then jumps
    // from 2 to 4.
    QTest::keyClicks(launcher->txtPassword, "x");
    EXPECT_EQ(launcher->txtPassword->text(), "AXBC");
    EXPECT_EQ(launcher->txtPassword->cursorPosition(), 4);
    // Four characters are present and the limit is eight, so d, e, f and g fit while h, i and j
    // are dropped.
    QTest::keyClicks(launcher->txtPassword, "defghij");
    EXPECT_EQ(launcher->txtPassword->text(), "AXBCDEFG");  // the ninth character is refused
    EXPECT_EQ(ModMain::PasswordText(), "AXBCDEFG");
    // The default name is itself fourteen characters long, so the box is already at its limit
    // before the first key.
    QTest::keyClicks(launcher->txtName, "0123456789abcdef");
    EXPECT_EQ(launcher->txtName->text().size(), 14);
}

// Writing to the log does not show its window; only the button does, and it also sets the flag
// that lets the player close it.
TEST_F(Launcher, ViewLogMakesTheLogClosableAndShowsIt) {
    ModLog::AddToLog("kept", true, false);
    EXPECT_FALSE(ModLog::LogWindow().isVisible());
    QTest::mouseClick(launcher->Command2, Qt::LeftButton);
    EXPECT_EQ(GameState::LogCloseAllowed, rt::kTrue);
    EXPECT_TRUE(ModLog::LogWindow().isVisible());
    EXPECT_EQ(ModLog::LogText(), "kept\r\n");
}

TEST_F(Launcher, QuitAsksAndOnNoChangesNothing) {
    AnswerNextMessageBox(QMessageBox::No);
    // Returns only after the queued No has closed the box, so the checks below see the final
    // state.
    QTest::mouseClick(launcher->Command3, Qt::LeftButton);
    EXPECT_EQ(boxTitle, "Quit");
    EXPECT_EQ(boxText, "Are you sure that you want to quit?");
    EXPECT_EQ(boxIcon, QMessageBox::NoIcon);
    EXPECT_TRUE(launcher->isVisible());
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    // Returning false passes the event on to the widget. Returning true would swallow the paint
    // that the test wants to see happen.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The question draws itself while it waits for the answer, with nothing moved or clicked.
TEST_F(Launcher, TheQuitQuestionIsPaintedWhileItWaits) {
    PaintCounter counter;
    // Stays at -1 if the second timer never runs, which fails the final check just as zero paints
    // would.
    int paintsBeforeAnswer = -1;
    // Both timers are set before the click, since the click blocks until the box is answered. This
    // one starts the counting and the later one reads the count and answers.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // A missing box is not reported here; the second timer asserts it.
        if (!box) return;
        box->installEventFilter(&counter);
        box->update();  // whether or not its first paint came already, one more is due
    });
    // Half a second gives the box's event loop time to deliver the paint. The count is taken
    // before the click, so repaints caused by pressing the button do not add to it.
    QTimer::singleShot(500, [&] {
        paintsBeforeAnswer = counter.paints;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(launcher->Command3, Qt::LeftButton);
    EXPECT_GT(paintsBeforeAnswer, 0);
}

TEST_F(Launcher, QuitOnYesUnloadsTheWindowsAndClosesTheLauncher) {
    ModLog::AddToLog("a line", true, false);
    // QPointer turns null when its object is destroyed. Asking ModLog for the window again after
    // the quit would create a new one and prove nothing.
    QPointer<QWidget> game = ModMain::GameWindow();
    QPointer<frmLog> log = &ModLog::LogWindow();
    AnswerNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(launcher->Command3, Qt::LeftButton);
    EXPECT_TRUE(game.isNull());
    EXPECT_TRUE(log.isNull());
    EXPECT_FALSE(launcher->isVisible());
}

TEST_F(Launcher, TheFrameDoesNotCloseTheLauncher) {
    // Sends the same close event as the window frame would; the launcher refuses it and stays
    // visible.
    launcher->close();
    EXPECT_TRUE(launcher->isVisible());
}

// Gives the log window tests a suite of their own with the same setup, so each starts with the log
// unloaded and closing not allowed.
class LogWindow : public Launcher {};

TEST_F(LogWindow, HasItsCaptionPlaceAndLook) {
    frmLog& log = ModLog::LogWindow();
    EXPECT_EQ(log.windowTitle(), "Zephyrvale Run Time Log");
    EXPECT_EQ(log.size(), QSize(560, 281));
    EXPECT_EQ(log.pos(), QPoint(3, 22));
    EXPECT_EQ(log.txtLog->geometry(), QRect(0, 0, 561, 281));
    EXPECT_TRUE(log.txtLog->isReadOnly());
    // A QFont reports the family that was asked for, so this holds even where Fixedsys is not
    // installed.
    EXPECT_EQ(log.txtLog->font().family(), "Fixedsys");
    EXPECT_EQ(log.txtLog->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(log.txtLog->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(log.txtLog->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// A fixed dialog frame: a title and a close button, no minimise or maximise, no resizing.
TEST_F(LogWindow, HasAFixedFrameWithOnlyACloseButton) {
    const frmLog& log = ModLog::LogWindow();
    const Qt::WindowFlags flags = log.windowFlags();
    // The mask separates the window type from the hint bits, which share the same flags value.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);  // without it Qt adds every button
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(log.minimumSize(), log.maximumSize());
}

TEST_F(LogWindow, AppendsPiecesIntoLinesWithTheCaretAtTheEnd) {
    // The first flag ends the line and the second puts four spaces before the text. So A stays
    // open, B follows it after the spaces and ends the line, and C gets a line of its own.
    ModLog::AddToLog("A", false, false);
    ModLog::AddToLog("B", true, true);
    ModLog::AddToLog("C", true, false);
    EXPECT_EQ(ModLog::LogText(), "A    B\r\nC\r\n");
    const frmLog& log = ModLog::LogWindow();
    // The text box uses a bare line feed between lines, while LogText keeps the carriage returns.
    EXPECT_EQ(log.txtLog->toPlainText(), "A    B\nC\n");
    EXPECT_TRUE(log.txtLog->textCursor().atEnd());
}

// Level files store their texts in Latin-1; the box shows them as the screen does, and the
// log keeps the bytes as read.
TEST_F(LogWindow, ShowsLatin1AndUtf8TextsAsTheScreenDoes) {
    // A lone E9 byte is é in Latin-1 but not valid UTF-8, whereas C3 A9 is é in UTF-8. Both must
    // look the same in the box.
    ModLog::AddToLog("Info: Levelname is Caf\xE9", true, true);
    ModLog::AddToLog("Info: Levelname is Caf\xC3\xA9", true, true);
    EXPECT_EQ(ModLog::LogWindow().txtLog->toPlainText(),
              QString::fromUtf8("    Info: Levelname is Café\n    Info: Levelname is Café\n"));
    EXPECT_EQ(ModLog::LogText(),
              "    Info: Levelname is Caf\xE9\r\n    Info: Levelname is Caf\xC3\xA9\r\n");
}

TEST_F(LogWindow, ProcessesPendingEventsInEveryLine) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Nothing else here runs the event loop, so the timer can only have fired inside AddToLog.
    // Callers must therefore expect other handlers to run during a log call.
    ModLog::AddToLog("x", true, false);
    EXPECT_TRUE(ran);
}

TEST_F(LogWindow, RefusesToCloseUntilAllowedThenDiscardsItsText) {
    ModLog::AddToLog("first", true, false);
    ModLog::ShowLogWindow();
    ModLog::LogWindow().close();
    EXPECT_TRUE(ModLog::LogWindow().isVisible());
    EXPECT_EQ(ModLog::LogText(), "first\r\n");

    // The first close was refused with window and text intact; setting this flag is enough to let
    // the second one through.
    GameState::LogCloseAllowed = rt::kTrue;
    ModLog::LogWindow().close();
    EXPECT_EQ(ModLog::LogText(), "");
    // Logging after the close starts again with empty text, so only the second line is there.
    ModLog::AddToLog("second", true, false);
    EXPECT_EQ(ModLog::LogText(), "second\r\n");
    EXPECT_FALSE(ModLog::LogWindow().isVisible());  // back, hidden
}

// The desktop keeps the log with the launcher, never with the game window (it comes up
// after the log in a run's start-up), which window systems would keep below it. Without a
// launcher, as in a play-test, nothing keeps it below the game window: it is held back
// while that is up, and is there again once it goes, until the shut-down hides it.
TEST_F(LogWindow, StaysWithTheLauncherAndNeverCoversTheGameWindow) {
    ModLog::ShowLogWindow();
    const QWindow* log = ModLog::LogWindow().windowHandle();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->transientParent(), launcher->windowHandle());

    QWidget* game = ModMain::GameWindow();
    game->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(log->transientParent(), launcher->windowHandle());
    EXPECT_TRUE(ModLog::LogWindow().isVisible());
    ModLog::HideLogWindow();
    ModMain::UnloadGameWindow();

    launcher->hide();
    ModLog::ShowLogWindow();
    EXPECT_EQ(ModLog::LogWindow().windowHandle()->transientParent(), nullptr);
    EXPECT_TRUE(ModLog::LogWindow().isVisible());
    ModMain::GameWindow()->show();
    EXPECT_FALSE(ModLog::LogWindow().isVisible());
    ModLog::ShowLogWindow();  // shown again meanwhile: still held back
    EXPECT_FALSE(ModLog::LogWindow().isVisible());
    ModMain::UnloadGameWindow();
    EXPECT_TRUE(ModLog::LogWindow().isVisible());
    ModLog::HideLogWindow();
    ModMain::GameWindow()->show();
    ModMain::UnloadGameWindow();
    EXPECT_FALSE(ModLog::LogWindow().isVisible());  // hidden stays hidden
}

TEST_F(LogWindow, SavesItsTextAndALineEndBesideTheProgram) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zv-logfile";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    rt::SetProgramFolderForTesting(folder);
    // The old file has 35 bytes and the new one 16, so a save that did not truncate would leave a
    // tail of the old text.
    rt::WriteWholeFile(folder / "LogFile.txt", "an older and much longer log file\r\n");
    ModLog::AddToLog("one", true, false);
    ModLog::AddToLog("two", true, true);
    ModLog::SaveLogFile();
    EXPECT_EQ(rt::ReadWholeFile(folder / "LogFile.txt"), "one\r\n    two\r\n\r\n");

    // A program folder that cannot be written: the log goes to the user's state folder,
    // which is made for it; where that cannot be made either, the save fails.
    rt::testing::UserFoldersEnv user;
    rt::SetProgramFolderForTesting(folder / "missing");
    ModLog::SaveLogFile();
    EXPECT_EQ(rt::ReadWholeFile(rt::UserStateFolder() / "LogFile.txt"), "one\r\n    two\r\n\r\n");
    // A plain file stands where the state folder's parent should be, so no folder can be created
    // below it and the fallback fails as well.
    rt::WriteWholeFile(folder / "a file", "");
    ::setenv("XDG_STATE_HOME", (folder / "a file").c_str(), 1);
    EXPECT_THROW(ModLog::SaveLogFile(), rt::RuntimeError);
    rt::SetProgramFolderForTesting({});
    std::filesystem::remove_all(folder);
}

TEST(LogErrorLines, NameTheRunTimeLibraryAndTheDirectXConstant) {
    EXPECT_EQ(ModLog::RunTimeErrorLine(rt::RuntimeError(rt::kFileNotFound)),
              "Runtime: File not found (53)");
    // A text given with the error replaces the standard one for its number.
    EXPECT_EQ(ModLog::RunTimeErrorLine(rt::RuntimeError(-2005532222, "Surface lost")),
              "Runtime: Surface lost (-2005532222)");
    // Only the shape is checked: some text, then a space and a bracketed ending.
    const std::string line = ModLog::DDrawError(0x12345);
    EXPECT_EQ(line.back(), ')');
    EXPECT_NE(line.find(" ("), std::string::npos);
}

}  // namespace
}  // namespace zvtest
