// Undo and redo: every change to the level is a step that names itself, and undoing all of
// them gives back the level byte for byte.
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>

#include "editor/frm_gen_options.h"
#include "editor/frm_light_options.h"
#include "editor/history.h"
#include "editor_fixture.h"
#include "runtime/textfile.h"

namespace editor_test {
namespace {

// Gives two seeds levels that differ in name, floor and values, so a step that restores only part
// of a level shows up in the saved bytes. Floor codes wrap within 0 to 65: with seed 3, cell 21
// gets 63 and cell 22 gets 66 % 66 = 0. Every seventh cell, starting with cell 0, carries the seed
// as its value.
levelfile::Level VariedLevel(const std::string& set, int seed) {
    levelfile::Level level;
    level.levelName = "Level " + std::to_string(seed);
    level.levelCreator = "Tester";
    level.graphicsSet = set;
    level.soundSet = "Dirt";
    level.musicFile = "Dirt.Mid";
    level.timeLimitMinutes = 2;
    level.ambientDecayMs = 500;
    for (int i = 0; i < levelfile::kCells; ++i) {
        level.floor[i] = static_cast<uint8_t>((i * seed) % 66);
        level.value[i] = static_cast<uint8_t>(i % 7 == 0 ? seed : 0);
    }
    return level;
}

// Answers the modal dialog that the menu opens, once it is up.
template <typename Dialog, typename Act>
void WhenShown(Act act) {
    // A zero timer fires on the next turn of an event loop, here the one the modal dialog runs, so
    // WhenShown has to be called before the menu action is triggered.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // The assertion leaves only this lambda: act is skipped when no dialog or one of another
        // type is up, but the test itself carries on.
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

class UndoTest : public EditorTest {
  protected:
    // Saves through the menu with the answer to the file prompt queued first. Each call writes the
    // same out.zvl, so callers keep the returned bytes to compare states.
    std::string Saved() {
        prompts.fileNames = {Path("levels/out.zvl")};
        window->mnuSave->trigger();
        return rt::ReadWholeFile(root / "levels/out.zvl");
    }
    // Takes cells as column and row, not pixels. There is a single move event, so the pointer
    // jumps straight from the first cell to the last.
    void Drag(QPoint from, QPoint to) {
        Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(from.x(), from.y()),
              Qt::LeftButton, Qt::LeftButton);
        MoveCanvas(CellCentre(to.x(), to.y()), Qt::LeftButton);
        Mouse(window->picBox, QEvent::MouseButtonRelease, CellCentre(to.x(), to.y()),
              Qt::LeftButton, Qt::NoButton);
    }
};

TEST_F(UndoTest, UndoingEveryStepGivesBackTheOriginalBytesAndRedoTheEditedOnes) {
    levelfile::WriteLevelFile(root / "levels/a.zvl", VariedLevel("Cave.bmp", 3));
    levelfile::WriteLevelFile(root / "levels/b.zvl", VariedLevel("stone.BMP", 5));
    ModEditor::ReadLevelFile(Path("levels/a.zvl"));
    // Makes level a the bottom of the history, which the step count and the disabled Undo below
    // are measured from.
    ModEditor::ForgetHistory();
    const std::string original = Saved();
    // Checked right after a save, so this also shows that saving is no step.
    EXPECT_EQ(window->mnuUndo->text(), "Undo");
    EXPECT_FALSE(window->mnuUndo->isEnabled());

    // Clear later fills the level with this same block, which the check of cell (5, 5) relies on.
    ModEditor::SelectedBlock = 9;
    Drag({0, 0}, {20, 0});
    EXPECT_EQ(window->mnuUndo->text(), "Undo Paint");
    prompts.inputs = {QString("77")};
    PressCanvas(3, 3, Qt::RightButton);
    EXPECT_EQ(window->mnuUndo->text(), "Undo Value");
    window->mnuClear->trigger();
    EXPECT_EQ(window->mnuUndo->text(), "Undo Clear");
    prompts.fileNames = {Path("levels/b.zvl")};
    window->mnuOpen->trigger();
    EXPECT_EQ(window->mnuUndo->text(), "Undo Open");
    WhenShown<frmGenOptions>([](frmGenOptions& d) {
        d.txtLevelName->SetText("Renamed");
        d.flGFX->SetListIndex(0);  // Cave.bmp
        d.cmdOkay->click();
    });
    window->mnuGenOptions->trigger();
    EXPECT_EQ(window->mnuUndo->text(), "Undo General Options");
    WhenShown<frmLightOptions>([](frmLightOptions& d) {
        d.Check1->setChecked(true);
        d.cmdOkay->click();
    });
    window->mnuLightOptions->trigger();
    EXPECT_EQ(window->mnuUndo->text(), "Undo Lighting Options");
    // A dialog left with Cancel is no step.
    WhenShown<frmLightOptions>([](frmLightOptions& d) { d.cmdCancel->click(); });
    window->mnuLightOptions->trigger();
    // Paint, Value, Clear, Open, General Options and Lighting Options make six; neither the save
    // nor the cancelled dialog adds to them.
    EXPECT_EQ(ModEditor::History().count(), 6);
    const std::string edited = Saved();

    // Undoing the Open gives back level a, drawn with its own set again.
    for (int i = 0; i < 3; ++i)
        window->mnuUndo->trigger();
    EXPECT_EQ(window->mnuRedo->text(), "Redo Open");
    // Undoing General Options returns to level b's stone.BMP, so this name can only have come back
    // with the undone Open.
    EXPECT_EQ(ModEditor::GraphicsSet, "Cave.bmp");
    EXPECT_EQ(ModEditor::Floor(5, 5), 9);  // the Clear's fill
    // Looks at the canvas as well as the level, since an undo could restore the floor without
    // repainting it.
    EXPECT_EQ(CanvasPixel(5, 5), SetPixel(1, 9));
    for (int i = 0; i < 3; ++i)
        window->mnuUndo->trigger();
    EXPECT_FALSE(window->mnuUndo->isEnabled());
    EXPECT_EQ(Saved(), original);
    // Seed 3 gives cell 0 the code (0 * 3) % 66 = 0, and the drag began there with block 9, so the
    // pixel has to show tile 0 again.
    EXPECT_EQ(CanvasPixel(0, 0), SetPixel(1, VariedLevel("", 3).floor[0]));

    // Redo by both of its keys' actions, all the way.
    for (int i = 0; i < 6; ++i)
        window->mnuRedo->trigger();
    EXPECT_EQ(Saved(), edited);
    EXPECT_EQ(ModEditor::LevelName, "Renamed");
    QStringList keys;
    for (const QKeySequence& k : window->mnuRedo->shortcuts())
        keys << k.toString();
    // The list comparison includes the order, so Ctrl+Y has to stay first, the shortcut Qt treats
    // as primary.
    EXPECT_EQ(keys, QStringList({"Ctrl+Y", "Ctrl+Shift+Z"}));
    EXPECT_EQ(window->mnuUndo->shortcut().toString(), "Ctrl+Z");
}

TEST_F(UndoTest, NewIsAStepAndAStrokeIsOneStepOfOnlyTheCellsItChanged) {
    ModEditor::StartUp();
    ModEditor::SelectedBlock = 4;
    Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(0, 1), Qt::LeftButton,
          Qt::LeftButton);
    for (int col = 1; col < 40; ++col)
        MoveCanvas(CellCentre(col, 1), Qt::LeftButton);
    for (int col = 38; col >= 0; --col)  // back over the same cells
        MoveCanvas(CellCentre(col, 1), Qt::LeftButton);
    // Undo in the middle of the drag takes back the stroke so far.
    window->mnuUndo->trigger();
    // The stroke crossed this cell twice and it already held 4 the second time, so getting 0 back
    // needs the tile from before the first pass.
    EXPECT_EQ(ModEditor::Floor(20, 1), 0);
    EXPECT_EQ(CanvasPixel(20, 1), SetPixel(0, 0));
    Mouse(window->picBox, QEvent::MouseButtonRelease, CellCentre(0, 1), Qt::LeftButton,
          Qt::NoButton);
    // An undone step still counts until a new one replaces it. A step pushed by the release would
    // also leave 1 here, so it is the redo below, bringing back the 4, that rules it out.
    EXPECT_EQ(ModEditor::History().count(), 1);
    window->mnuRedo->trigger();
    EXPECT_EQ(ModEditor::Floor(39, 1), 4);

    // Painting the tile a cell already holds, and a fill with it, change nothing: no step.
    Drag({5, 1}, {9, 1});
    window->SetTool(frmEditor::Tool::Fill);
    PressCanvas(0, 1, Qt::LeftButton);
    // After the redo row 1 holds 4, and 4 is still the selected block.
    EXPECT_EQ(ModEditor::History().count(), 1);

    window->mnuNew->trigger();
    EXPECT_EQ(window->mnuUndo->text(), "Undo New");
    window->mnuUndo->trigger();
    EXPECT_EQ(ModEditor::Floor(39, 1), 4);
}

TEST_F(UndoTest, AThousandStepsAndMoreAreKept) {
    ModEditor::StartUp();
    const std::string original = Saved();
    for (int i = 0; i < 1200; ++i) {
        ModEditor::Stroke stroke(QStringLiteral("Paint"));
        // The 1200 passes cover 40 columns by 30 rows once each: i = 41 paints column 1, row 1
        // with code 42. Codes run from 1 to 60 and never 0, because painting a tile a cell already
        // holds would add no step.
        stroke.Paint(i % 40, (i / 40) % 30, static_cast<uint8_t>(1 + i % 60));
        stroke.Finish();
    }
    EXPECT_EQ(ModEditor::History().count(), 1200);
    for (int i = 0; i < 1200; ++i)
        window->mnuUndo->trigger();
    EXPECT_FALSE(window->mnuUndo->isEnabled());
    EXPECT_EQ(Saved(), original);
}

}  // namespace
}  // namespace editor_test
