// What a designer lost before: the start-up level, the cells between the reported
// positions of a fast drag, a level saved over without a question, a canvas showing the
// old level after New.
#include <QTest>

#include "levelfile/level.h"
#include "runtime/textfile.h"

#include "editor_fixture.h"

namespace editor_test {
namespace {

using ModEditor::Floor;

TEST_F(EditorTest, TheEditorStartsOnTheDrawnLevelOfNew) {
    ASSERT_TRUE(window->Form_Load(QSize(1280, 1024)));
    EXPECT_EQ(ModEditor::GraphicsSet, "Dirt.Bmp");
    EXPECT_EQ(ModEditor::SoundSet, "Dirt");
    EXPECT_EQ(ModEditor::MusicFile, "Dirt.Mid");
    EXPECT_EQ(ModEditor::TimeLimitMinutes, 1);
    EXPECT_EQ(ModEditor::TimeLimitSeconds, 0);
    EXPECT_EQ(ModEditor::SelectedBlock, 0);
    // The palette holds the default set and the blank level is drawn with it.
    EXPECT_EQ(window->picBloks->Image().pixel(8, 3), SetPixel(0, 0));
    EXPECT_EQ(CanvasPixel(0, 0), SetPixel(0, 0));
    EXPECT_EQ(CanvasPixel(39, 29), SetPixel(0, 0));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(window->lblStatus->text(), "Information Appears Here...");
}

TEST_F(EditorTest, TheEditorStartsWithoutTheDefaultSetAfterAWarning) {
    std::filesystem::remove(root / "graphics/Dirt.Bmp");
    ASSERT_TRUE(window->Form_Load(QSize(1280, 1024)));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].icon, ModEditor::MessageIcon::Warning);
    EXPECT_EQ(ModEditor::GraphicsSet, "Dirt.Bmp");
    EXPECT_EQ(CanvasPixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(EditorTest, AFastDragPaintsEveryCellItCrosses) {
    ModEditor::New();
    ModEditor::SelectedBlock = 7;
    // Moves five cells apart along a row, then a diagonal jump, as a quick hand gives them.
    Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(0, 2), Qt::LeftButton,
          Qt::LeftButton);
    EXPECT_EQ(window->lblStatus->text(),
              "X=0   Y=2    Floor(0,2) = 7    Value(0,2) = 0");  // at once after the click
    for (int col = 5; col <= 35; col += 5)
        MoveCanvas(CellCentre(col, 2), Qt::LeftButton);
    MoveCanvas(CellCentre(39, 6), Qt::LeftButton);
    Mouse(window->picBox, QEvent::MouseButtonRelease, CellCentre(39, 6), Qt::LeftButton,
          Qt::NoButton);
    for (int col = 0; col <= 35; ++col)
        EXPECT_EQ(Floor(col, 2), 7) << col;
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(Floor(35 + i, 2 + i), 7) << i;
    EXPECT_EQ(CanvasPixel(17, 2), SetPixel(0, 7));
    EXPECT_EQ(Floor(0, 3), 0);
    EXPECT_EQ(Floor(36, 2), 0);

    // The next drag starts afresh at its own press, not where the last one ended.
    Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(0, 20), Qt::LeftButton,
          Qt::LeftButton);
    MoveCanvas(CellCentre(2, 20), Qt::LeftButton);
    EXPECT_EQ(Floor(1, 20), 7);
    EXPECT_EQ(Floor(20, 12), 0);
}

TEST_F(EditorTest, SaveAsksBeforeItReplacesAFile) {
    WriteFile("levels/1.zvl", "the campaign's first level");
    ModEditor::StartUp();
    const QString path = Path("levels/1.zvl");
    // No: nothing is written and no report is shown.
    prompts.fileNames = {path};
    prompts.yesNo = {false};
    window->mnuSave->trigger();
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0], "Save...: 1.zvl already exists.\nDo you want to replace it?");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(rt::ReadWholeFile(root / "levels/1.zvl"), "the campaign's first level");
    // Yes: replaced, with the usual report.
    prompts.fileNames = {path};
    prompts.yesNo = {true};
    window->mnuSave->trigger();
    EXPECT_EQ(rt::ReadWholeFile(root / "levels/1.zvl"), levelfile::WriteLevel(ModEditor::Level));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Save was Successful.\nFile Created at: " + path);
    // A new file is written without a question.
    prompts.fileNames = {Path("levels/2.zvl")};
    window->mnuSave->trigger();
    EXPECT_EQ(prompts.questions.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(root / "levels/2.zvl"));
}

TEST_F(EditorTest, NewDrawsTheCanvasWithTheNewSet) {
    ModEditor::LoadPalettePicture("Cave.bmp");
    for (int x = 0; x < 40; ++x)
        Floor(x, 3) = 9;
    ModEditor::DrawWholeCanvas();
    window->mnuNew->trigger();
    EXPECT_EQ(CanvasPixel(20, 3), SetPixel(0, 0));
    EXPECT_EQ(CanvasPixel(39, 29), SetPixel(0, 0));
}

}  // namespace
}  // namespace editor_test
