// The Level menu's Play-test (F5) and Check (F6): the game started on the level as it is,
// the check following the designer's painting, and the route drawn over the canvas.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <set>
#include <string>

#include "editor/frm_level_check.h"
#include "editor/play_tester.h"
#include "editor_fixture.h"
#include "runtime/textfile.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

// A corridor on row 1 from the start at (1,1) to an exit at (6,1), walls around.
void DrawCorridor() {
    ModEditor::New();
    for (int x = 0; x < levelfile::kWidth; ++x)
        for (int y = 0; y < levelfile::kHeight; ++y)
            ModEditor::Floor(x, y) = 1;
    for (int x = 1; x <= 6; ++x)
        ModEditor::Floor(x, 1) = 0;
    ModEditor::Floor(1, 1) = 38;
    ModEditor::Floor(6, 1) = 41;
    ModEditor::Value(6, 1) = 2;
    ModEditor::TimeLimitMinutes = 0;
    ModEditor::TimeLimitSeconds = 30;
    ModEditor::DrawWholeCanvas();
}

class PlayAndCheck : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        WriteFile("levels/2.zvl", "");
    }
    // The canvas as the screen shows it, overlays included.
    QImage Shown() const { return window->picBox->grab().toImage(); }
    static bool IsRouteYellow(QRgb c) { return qRed(c) > 200 && qGreen(c) > 180 && qBlue(c) < 90; }
    frmLevelCheck* OpenCheck() {
        window->mnuCheck->trigger();
        frmLevelCheck* check = window->LevelCheckWindow();
        if (check) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return check->UpToDate(); }, 10000));
        }
        return check;
    }
};

TEST_F(PlayAndCheck, CheckFollowsThePaintingAndTheRouteShowsOnTheCanvas) {
    DrawCorridor();
    ASSERT_EQ(window->mnuCheck->shortcut(), QKeySequence(Qt::Key_F6));
    frmLevelCheck* check = OpenCheck();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->windowTitle(), "Level Check");
    EXPECT_FALSE(check->isModal());
    EXPECT_EQ(check->lblVerdict->text().toStdString(), "Winnable in 0.4 s of 0:30 (6 input ticks)");

    const QPoint between(3 * 16 + 8, 1 * 16 + 8);
    EXPECT_FALSE(IsRouteYellow(Shown().pixel(between)));
    check->chkShowRoute->setChecked(true);
    EXPECT_TRUE(IsRouteYellow(Shown().pixel(between)));

    // The designer walls the exit in with the mouse: the route goes at once, the verdict
    // follows by itself.
    ModEditor::SelectedBlock = 1;
    PressCanvas(5, 1, Qt::LeftButton);
    check->LookAtLevel();
    EXPECT_FALSE(IsRouteYellow(Shown().pixel(between)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return check->lblVerdict->text().toStdString() == std::string("No exit can be reached");
        },
        10000));
    // And opens it again: the route comes back with the result.
    ModEditor::SelectedBlock = 0;
    PressCanvas(5, 1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return check->UpToDate() && check->RouteToShow(); }, 10000));
    EXPECT_TRUE(IsRouteYellow(Shown().pixel(between)));
    // Undo reaches the check too, as every change of the model does.
    window->mnuUndo->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return check->lblVerdict->text().toStdString() == std::string("No exit can be reached");
        },
        10000));
}

TEST_F(PlayAndCheck, PlayTestWithoutTheGameBesideTheEditorSaysSo) {
    ASSERT_EQ(window->mnuPlayTest->shortcut(), QKeySequence(Qt::Key_F5));
    DrawCorridor();
    window->mnuPlayTest->trigger();  // the test program has no game beside it
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, "Play-test");
    EXPECT_TRUE(prompts.messages[0].text.startsWith("The game was not found beside the editor"));
}

// A stand-in for the game: keeps a copy of the file it was given and its arguments, then
// ends after a moment, as a short game would.
class PlayTesterTest : public EditorTest {
  protected:
    QDir Temp() const { return QDir(Path("tmp")); }
    void SetUp() override {
        EditorTest::SetUp();
        fs::create_directories(root / "seen");
        fs::create_directories(root / "tmp");
        const std::string seen = (root / "seen").string();
        // Records its arguments, a copy of the file and the file's name, each under its
        // own process number, since play-tests may run at the same time.
        WriteFile("game.sh", "#!/bin/sh\nd='" + seen + "'\n" + R"(echo "$1" > "$d/args.$$"
cp "$2" "$d/level.$$"
basename "$2" > "$d/name.$$"
[ -n "$ZV_WINDOW_AT" ] && echo "$ZV_WINDOW_AT" > "$d/at.$$"
sleep 0.3
)");
        QFile::setPermissions(Path("game.sh"), QFile::ReadOwner | QFile::ExeOwner);
    }
};

TEST_F(PlayTesterTest, PlaysTheLevelAsItIsNowSeveralTimesAndRemovesTheFiles) {
    PlayTester tester(nullptr, Path("game.sh"), Path("tmp"));
    int ended = 0;
    QObject::connect(&tester, &PlayTester::Ended, [&] { ++ended; });
    const auto before = Temp().entryList({"zephyrvale-playtest-*"}, QDir::Dirs).size();

    DrawCorridor();
    ModEditor::LevelName = "First";
    ASSERT_EQ(tester.Start(ModEditor::Level, root / "levels" / "7.zvl"), "");
    ModEditor::LevelName = "Second";
    ASSERT_EQ(tester.Start(ModEditor::Level), "");
    EXPECT_EQ(tester.Running(), 2);
    EXPECT_EQ(Temp().entryList({"zephyrvale-playtest-*"}, QDir::Dirs).size(), before + 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, 10000));
    EXPECT_EQ(tester.Running(), 0);
    EXPECT_EQ(Temp().entryList({"zephyrvale-playtest-*"}, QDir::Dirs).size(), before);

    // Each game got --play and the level as it was when its play-test began.
    std::set<std::string> names, fileNames;
    for (const auto& entry : fs::directory_iterator(root / "seen")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("args")) {
            EXPECT_EQ(rt::ReadWholeFile(entry.path()), "--play\n");
            continue;
        }
        if (name.starts_with("at")) {
            ADD_FAILURE() << "a play-test without a desk opens full screen";
            continue;
        }
        if (name.starts_with("name")) {
            fileNames.insert(rt::ReadWholeFile(entry.path()));
            continue;
        }
        levelfile::Level read;
        levelfile::LevelModelSink sink(read);
        levelfile::ReadLevelFile(entry.path(), sink);
        names.insert(read.levelName);
        EXPECT_EQ(read.floor, ModEditor::Level.floor);
    }
    EXPECT_EQ(names, (std::set<std::string>{"First", "Second"}));
    // A level saved as 7.zvl plays as level 7; one with no number in its name as level 0.
    EXPECT_EQ(fileNames, (std::set<std::string>{"7.zvl\n", "playtest.zvl\n"}));
}

TEST_F(PlayTesterTest, PlayTestsOpenBesideTheEditorWithoutStacking) {
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        QRect editor;
        int slot;
        QPoint at;
    };
    const Case cases[] = {
        {QRect(0, 0, 1000, 800), 0, {1000, 0}},       // room on the right
        {QRect(0, 0, 1000, 800), 1, {1032, 32}},      // the next one a step on
        {QRect(1000, 100, 920, 800), 0, {352, 100}},  // room on the left only
        {QRect(0, 0, 1920, 1080), 0, {1272, 0}},      // maximised: the screen's right edge
        {QRect(0, 0, 1920, 1080), 2, {1208, 64}},     // ... and inwards from there
        {QRect(0, 900, 1000, 180), 1, {1032, 536}},   // at the bottom: a step up instead
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayTester::Placement(c.editor, screen, c.slot), c.at)
            << c.editor.x() << "," << c.editor.y() << " slot " << c.slot;

    // Two running play-tests get two places, and the game is told where.
    PlayTester tester(nullptr, Path("game.sh"), Path("tmp"));
    int ended = 0;
    QObject::connect(&tester, &PlayTester::Ended, [&] { ++ended; });
    const PlayTester::Desk desk{QRect(0, 0, 1920, 1080), screen};
    ASSERT_EQ(tester.Start(ModEditor::Level, {}, desk), "");
    ASSERT_EQ(tester.Start(ModEditor::Level, {}, desk), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, 10000));
    std::set<std::string> places;
    for (const auto& entry : fs::directory_iterator(root / "seen"))
        if (entry.path().filename().string().starts_with("at"))
            places.insert(rt::ReadWholeFile(entry.path()));
    EXPECT_EQ(places, (std::set<std::string>{"1272,0\n", "1240,32\n"}));
}

TEST_F(PlayTesterTest, AGameStillRunningWhenTheEditorGoesIsEndedAndItsFileRemoved) {
    WriteFile("long.sh", "#!/bin/sh\nsleep 30\n");
    QFile::setPermissions(Path("long.sh"), QFile::ReadOwner | QFile::ExeOwner);
    const auto before = Temp().entryList({"zephyrvale-playtest-*"}, QDir::Dirs).size();
    {
        PlayTester tester(nullptr, Path("long.sh"), Path("tmp"));
        ASSERT_EQ(tester.Start(ModEditor::Level), "");
        EXPECT_EQ(tester.Running(), 1);
        EXPECT_EQ(Temp().entryList({"zephyrvale-playtest-*"}, QDir::Dirs).size(), before + 1);
    }
    EXPECT_EQ(Temp().entryList({"zephyrvale-playtest-*"}, QDir::Dirs).size(), before);
}

}  // namespace
}  // namespace editor_test
