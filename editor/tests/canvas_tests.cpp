// The main window's canvas and palette: painting, values, status line, scrolling, and the
// model's New, Clear and Redraw.
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "editor/picture_box.h"
#include "editor_fixture.h"

namespace editor_test {
namespace {

using ModEditor::Floor;
using ModEditor::Value;

// Selects a block by pressing on its row of the palette picture (any scroll position).
void ChooseBlock(frmEditor& window, int code, Qt::MouseButton button = Qt::LeftButton) {
    // A palette row is 16 pixels high, so code * 16 + 8 is the middle of the row: code 5 gives y =
    // 88. The point is in the picture's own coordinates, so how far the palette is scrolled does
    // not enter into it.
    QTest::mousePress(window.picBloks, button, {}, QPoint(8, code * 16 + 8));
    QTest::mouseRelease(window.picBloks, button, {}, QPoint(8, code * 16 + 8));
}

// Each painted cell is checked twice, in the model through Floor and in the canvas picture through
// CanvasPixel, since a cell could be stored without being drawn. SetPixel takes the set first and
// the tile code second; set 0 is the one New loads.
TEST_F(EditorTest, LeftClickAndDragPaintTheSelectedBlock) {
    ModEditor::New();
    ChooseBlock(*window, 5);
    EXPECT_EQ(ModEditor::SelectedBlock, 5);
    EXPECT_EQ(window->lblStatus->text(), "Selected Block = 5");
    // The marker of the chosen block sits on its row: 5 * 16 = 80.
    EXPECT_EQ(window->Shape2->pos(), QPoint(0, 80));

    PressCanvas(0, 0, Qt::LeftButton);
    EXPECT_EQ(Floor(0, 0), 5);
    EXPECT_EQ(CanvasPixel(0, 0), SetPixel(0, 5));

    // A drag along row 3 paints every cell it reaches, and not beyond the grid.
    Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(10, 3), Qt::LeftButton,
          Qt::LeftButton);
    for (int col = 11; col <= 14; ++col)
        MoveCanvas(CellCentre(col, 3), Qt::LeftButton);
    // One jump from column 14 to x = -5, with no events between. Columns 0 to 9 are painted all
    // the same, as the loop below expects, so the drag has to fill the cells between two mouse
    // positions. The position must also round down: -5 is in column -1, where cutting -5 / 16
    // towards zero would give column 0.
    MoveCanvas(QPoint(-5, 3 * 16 + 8), Qt::LeftButton);
    EXPECT_EQ(window->lblStatus->text(), "X=-1   Y=3");
    Mouse(window->picBox, QEvent::MouseButtonRelease, QPoint(-5, 3 * 16 + 8), Qt::LeftButton,
          Qt::NoButton);
    // x = 643 is in column 40, one past the last. The status line then gives the position without
    // Floor and Value, as no cell lies there, but the hover marker still follows to 640.
    MoveCanvas(QPoint(40 * 16 + 3, 8), Qt::NoButton);
    EXPECT_EQ(window->lblStatus->text(), "X=40   Y=0");
    for (int col = 0; col <= 14; ++col) {
        EXPECT_EQ(Floor(col, 3), 5) << col;
        EXPECT_EQ(CanvasPixel(col, 3), SetPixel(0, 5)) << col;
    }
    // Column 15 is next to the rightmost cell of the drag, so it shows that the fill does not run
    // past the path.
    EXPECT_EQ(Floor(15, 3), 0);
    EXPECT_EQ(window->Shape1->pos(), QPoint(40 * 16, 0));
}

TEST_F(EditorTest, MovingWithOtherButtonsHeldPaintsNothing) {
    ModEditor::New();
    ChooseBlock(*window, 9);
    Mouse(window->picBox, QEvent::MouseButtonPress, CellCentre(2, 2), Qt::LeftButton,
          Qt::LeftButton);
    // The left button paints while moving only if no other button is down with it. Here it is held
    // together with the right and then the middle button, and both moves must leave the floor
    // alone.
    MoveCanvas(CellCentre(3, 2), Qt::LeftButton | Qt::RightButton);
    MoveCanvas(CellCentre(4, 2), Qt::LeftButton | Qt::MiddleButton);
    MoveCanvas(CellCentre(5, 2), Qt::RightButton);
    MoveCanvas(CellCentre(6, 2), Qt::NoButton);
    // The last painted cell is (2,2), yet columns 3 to 7 stay 0: the moves between have broken the
    // drag, so no line is drawn from the old cell to the new one.
    MoveCanvas(CellCentre(8, 2), Qt::LeftButton);  // left alone again: paints from here on
    EXPECT_EQ(Floor(2, 2), 9);                     // the press itself
    EXPECT_EQ(Floor(8, 2), 9);
    for (int col = 3; col <= 6; ++col)
        EXPECT_EQ(Floor(col, 2), 0) << col;
    // The middle button picks the cell's tile; it paints nothing and asks nothing.
    PressCanvas(7, 2, Qt::MiddleButton);
    EXPECT_EQ(Floor(7, 2), 0);
    // Cell (7,2) holds floor 0, so picking from it replaces the selected block 9 by 0.
    EXPECT_EQ(ModEditor::SelectedBlock, 0);
    EXPECT_TRUE(prompts.inputPrompts.empty());
}

TEST_F(EditorTest, RightClickAsksForTheCellValue) {
    struct Case {
        std::optional<QString> typed;
        int expected;
    };
    // An expected 99 means that the old value stays. Text is read by its leading number, so 7abc
    // gives 7 and abc gives 0, and halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // Rounding comes before the range check, which is why 255.5 is refused: it becomes 256. Cancel
    // and an empty answer change nothing and bring no message.
    const Case cases[] = {
        {"12.5", 12}, {"7abc", 7},  {"abc", 0}, {"300", 99}, {"-3", 99},   {std::nullopt, 99},
        {"", 99},     {"  42", 42}, {"2.5", 2}, {"3.5", 4},  {"255", 255}, {"255.5", 99},
    };
    for (const Case& c : cases) {
        const QString label = c.typed ? *c.typed : QStringLiteral("<Cancel>");
        // Set anew for each case, so that a kept value can be told from a stored one and the
        // prompt has a known value to offer.
        Value(12, 5) = 99;
        prompts.inputs = {c.typed};
        PressCanvas(12, 5, Qt::RightButton);
        EXPECT_EQ(Value(12, 5), c.expected) << label.toStdString();
        EXPECT_EQ(prompts.inputPrompts.back(), "Please enter a value for this tile...");
        EXPECT_EQ(prompts.inputTitles.back(), "New Value");
        EXPECT_EQ(prompts.inputOffered.back(), "99");
        // A number outside the range is refused aloud, naming the range.
        const bool refused = label == "300" || label == "-3" || label == "255.5";
        EXPECT_EQ(!prompts.messages.empty(), refused) << label.toStdString();
        if (refused) {
            EXPECT_TRUE(prompts.messages.back().text.contains("from 0 to 255"));
            EXPECT_EQ(prompts.messages.back().icon, ModEditor::MessageIcon::Warning);
        }
        // Without this the check above would still see the refusal of an earlier case.
        prompts.messages.clear();
    }
    EXPECT_EQ(Floor(12, 5), 0);  // the right button never paints

    // A double right-click asks once: its second press comes as a double click.
    prompts.inputPrompts.clear();
    // Two answers are ready although one question is expected. If the double click asked again, it
    // would take the 6 and the cell would no longer hold 5.
    prompts.inputs = {QStringLiteral("5"), QStringLiteral("6")};
    PressCanvas(3, 3, Qt::RightButton);
    Mouse(window->picBox, QEvent::MouseButtonDblClick, CellCentre(3, 3), Qt::RightButton,
          Qt::RightButton);
    EXPECT_EQ(prompts.inputPrompts.size(), 1u);
    EXPECT_EQ(Value(3, 3), 5);
    EXPECT_EQ(window->lblStatus->text(), "X=3   Y=3    Floor(3,3) = 0    Value(3,3) = 5");
}

TEST_F(EditorTest, StatusLineTellsWhatLiesUnderTheMouse) {
    // Written straight into the model with no redraw: the status line reads the level, not the
    // picture.
    Floor(12, 5) = 3;
    MoveCanvas(CellCentre(12, 5), Qt::NoButton);
    EXPECT_EQ(window->lblStatus->text(), "X=12   Y=5    Floor(12,5) = 3    Value(12,5) = 0");
    EXPECT_EQ(window->Shape1->pos(), QPoint(12 * 16, 5 * 16));

    Mouse(window->picContainer2, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window->lblStatus->text(), "Information Appears Here...");

    // y = 40 is in row 2 of the palette, so a move that selected would leave 2 here instead of 0.
    Mouse(window->picBloks, QEvent::MouseMove, QPoint(3, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window->lblStatus->text(), "Selected Block = 0");
    // Moving over the palette does not choose.
    EXPECT_EQ(ModEditor::SelectedBlock, 0);
}

TEST_F(EditorTest, StatusLineStaysOverTheBarTheStatusFrameAndTheBarePalettePanel) {
    ModEditor::New();
    // At the end of its scroll the palette picture stops at y = 335 of its panel, which leaves
    // bare panel below it for one of the points tried.
    window->SetScrlBlokValue(-48);
    QApplication::processEvents();
    QWidget* client = window->centralWidget();
    // Moves as the window system reports them, to whatever lies under the point.
    auto moveTo = [&](QPoint inClient) {
        // The points are given in the central widget, while the event goes to the window, whose
        // menu bar lies above that widget, so they have to be converted.
        QTest::mouseMove(window.get(), client->mapTo(window.get(), inClient));
        QApplication::processEvents();
        return window->lblStatus->text();
    };
    // The order matters. The palette sets the text here, and the next three places pass by leaving
    // it as it is.
    EXPECT_EQ(moveTo({10, 100}), "Selected Block = 0");
    EXPECT_EQ(moveTo({28, 100}), "Selected Block = 0");                    // scroll bar
    EXPECT_EQ(moveTo({10, client->height() - 20}), "Selected Block = 0");  // panel below
    EXPECT_EQ(moveTo({300, client->height() - 8}), "Selected Block = 0");  // status frame
    // The palette panel covers x 0 to 19 and the scroll bar starts at 21, so x = 20 is the
    // one-pixel gap where the window itself gets the move.
    EXPECT_EQ(moveTo({20, 100}), "Information Appears Here...");           // bare window
    // Goes back over the palette first; otherwise the text left by the bare window would satisfy
    // the next check by itself.
    moveTo({10, 100});
    EXPECT_EQ(moveTo({40, 3}), "Information Appears Here...");  // grey canvas panel
}

TEST_F(EditorTest, PaletteScrolledToItsEndSelectsTheCodeOfTheRow) {
    ModEditor::New();
    // The first column only: every tile in full, no sliver of the next column.
    ASSERT_EQ(window->picBloks->size(), QSize(16, 1104));
    EXPECT_EQ(window->ScrlBlokValue(), 0);
    window->ScrlBlok->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(window->ScrlBlokValue(), -48);
    // One scroll step is one tile: -48 puts the picture at -48 * 16 = -768. A page is two tiles,
    // as the step back to -46 shows.
    EXPECT_EQ(window->picBloks->pos(), QPoint(0, -768));
    window->ScrlBlok->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(window->ScrlBlokValue(), -46);
    window->ScrlBlok->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->ScrlBlokValue(), -47);
    window->ScrlBlok->triggerAction(QAbstractSlider::SliderToMaximum);

    // The lowest visible pixel of the palette, in the panel, is the set's last row.
    const int lowest =
        std::min(window->picContainer->height() - 1, window->picBloks->geometry().bottom());
    ASSERT_EQ(lowest, 1103 - 768);
    // Row 335 of the panel is row 335 + 768 = 1103 of the picture, and 1103 / 16 gives 68, the
    // last of the 69 tiles. The right button is used to show that it selects as well.
    const QPoint inPicture = window->picBloks->mapFrom(window->picContainer, QPoint(5, lowest));
    QTest::mousePress(window->picBloks, Qt::RightButton, {}, inPicture);
    EXPECT_EQ(ModEditor::SelectedBlock, 68);
    EXPECT_EQ(window->Shape2->pos(), QPoint(0, 68 * 16));
    EXPECT_EQ(window->lblStatus->text(), "Selected Block = 68");
}

TEST_F(EditorTest, NewRightAfterALoadKeepsOnlyTheLighting) {
    levelfile::Level level;
    level.levelName = "Loaded";
    level.levelCreator = "Someone";
    level.graphicsSet = "Cave.bmp";
    level.soundSet = "Cave";
    level.musicFile = "Cave.mid";
    level.timeLimitMinutes = 4;
    level.timeLimitSeconds = 30;
    // Flags are kept as -1 for on and 0 for off, so the checks after New compare with -1 and not
    // with 1.
    level.useLighting = -1;
    level.decreaseAmbient = -1;
    level.ambientDecayMs = 750;
    level.ambientRed = -40;
    level.ambientBlue = 25;
    level.floor.fill(6);
    level.value.fill(8);
    levelfile::WriteLevelFile(root / "levels/3.zvl", level);
    ModEditor::ReadLevelFile(Path("levels/3.zvl"));
    // Two pieces of editor state that are not part of the level: New puts the selected block back
    // to 0 but leaves the list index at 2.
    ModEditor::SelectedBlock = 4;
    ModEditor::GraphicsListIndex = 2;

    window->mnuNew->trigger();
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            ASSERT_TRUE(Floor(x, y) == 0 && Value(x, y) == 0);
    EXPECT_EQ(ModEditor::LevelName, "");
    EXPECT_EQ(ModEditor::LevelCreator, "");
    EXPECT_EQ(ModEditor::GraphicsSet, "Dirt.Bmp");
    EXPECT_EQ(ModEditor::SoundSet, "Dirt");
    EXPECT_EQ(ModEditor::MusicFile, "Dirt.Mid");
    EXPECT_EQ(ModEditor::TimeLimitMinutes, 1);
    EXPECT_EQ(ModEditor::TimeLimitSeconds, 0);
    EXPECT_EQ(ModEditor::UseLighting, -1);
    EXPECT_EQ(ModEditor::DecreaseAmbient, -1);
    EXPECT_EQ(ModEditor::AmbientDecayMs, 750);
    EXPECT_EQ(ModEditor::AmbientRed, -40);
    EXPECT_EQ(ModEditor::AmbientBlue, 25);
    EXPECT_EQ(ModEditor::SelectedBlock, 0);
    EXPECT_EQ(ModEditor::GraphicsListIndex, 2);
    // The canvas shows the new level in the new set, not the loaded level's tiles.
    EXPECT_EQ(CanvasPixel(5, 5), SetPixel(0, 0));
    EXPECT_EQ(ModEditor::PalettePicture.pixel(8, 3), SetPixel(0, 0));
}

TEST_F(EditorTest, ClearFillsWithTheSelectedBlockAndKeepsTheSettings) {
    ModEditor::New();
    ModEditor::LevelName = "Kept";
    ModEditor::AmbientGreen = 12;
    // A value other than 0 is needed beforehand, or the loop could not show that Clear resets
    // values along with the floor.
    Value(3, 3) = 200;
    ChooseBlock(*window, 7);
    window->mnuClear->trigger();
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            ASSERT_TRUE(Floor(x, y) == 7 && Value(x, y) == 0);
    EXPECT_EQ(ModEditor::LevelName, "Kept");
    EXPECT_EQ(ModEditor::AmbientGreen, 12);
    EXPECT_EQ(ModEditor::GraphicsSet, "Dirt.Bmp");
    EXPECT_EQ(CanvasPixel(0, 0), SetPixel(0, 7));
    EXPECT_EQ(CanvasPixel(39, 29), SetPixel(0, 7));
}

// Watches the status line from inside the loop: the progress after the first and last cell.
class ProgressSpy : public ModEditor::EditorView {
  public:
    // Takes the window's place as the model's view. The canvas image is still the real one,
    // because the redraw needs a picture to draw into; texts and refreshes are just recorded. The
    // spy holds a reference, so the real view must outlive it.
    explicit ProgressSpy(ModEditor::EditorView& real) : real_(real) {}
    void SetStatus(const QString& text) override { texts.push_back(text); }
    QImage& CanvasImage() override { return real_.CanvasImage(); }
    void RefreshCanvas() override { ++refreshes; }
    void PalettePictureChanged() override {}
    std::vector<QString> texts;
    int refreshes = 0;

  private:
    ModEditor::EditorView& real_;
};

TEST_F(EditorTest, RedrawShowsItsProgressCellByCellAndRefreshesOnce) {
    ProgressSpy spy(*window);
    ModEditor::AttachView(&spy);
    ModEditor::RedrawLevel();
    // The window goes back in before the first ASSERT, which may leave the test early. The model
    // would otherwise keep a pointer to the spy, a local that is gone when the test returns.
    ModEditor::AttachView(window.get());
    // One text per cell, 40 * 30 = 1200, each sent after its cell is counted. The percentage is
    // cut, not rounded: index 1198 is cell 1199, and 1199 * 100 / 1200 = 99.9 shows as 99.
    ASSERT_EQ(spy.texts.size(), 1200u);
    EXPECT_EQ(spy.texts[0], "Redrawing Level...0%");
    EXPECT_EQ(spy.texts[599], "Redrawing Level...50%");
    EXPECT_EQ(spy.texts[1198], "Redrawing Level...99%");
    EXPECT_EQ(spy.texts[1199], "Redrawing Level...100%");
    EXPECT_EQ(spy.refreshes, 1);
}

TEST_F(EditorTest, PaintingDuringARedrawIsHandledBetweenCells) {
    ModEditor::New();
    ChooseBlock(*window, 2);
    // A click that is already waiting when the redraw starts is handled inside it.
    QMouseEvent* press = new QMouseEvent(QEvent::MouseButtonPress, QPointF(CellCentre(30, 20)),
                                         QPointF(), Qt::LeftButton, Qt::LeftButton, {});
    // The event is made with new because postEvent takes ownership of it. Nothing between here and
    // the checks runs the event loop except RedrawLevel, so Floor can be 2 only if the redraw
    // handles waiting events itself.
    QCoreApplication::postEvent(window->picBox, press);
    ModEditor::RedrawLevel();
    EXPECT_EQ(Floor(30, 20), 2);
    EXPECT_EQ(CanvasPixel(30, 20), SetPixel(0, 2));
}

TEST_F(EditorTest, NewWithoutDirtBmpKeepsThePaletteAndSaysWhichFile) {
    ASSERT_TRUE(MakeGraphicsSet(1).save(Path("graphics/Cave.bmp"), "BMP"));
    // Loads set 1 so that the palette differs from what New would load. When that load fails, the
    // level's set name still becomes Dirt.Bmp while the picture stays that of set 1, so name and
    // picture can disagree.
    ModEditor::LoadPalettePicture("Cave.bmp");
    std::filesystem::remove(root / "graphics/Dirt.Bmp");
    ModEditor::New();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains("graphics/Dirt.Bmp"))
        << prompts.messages[0].text.toStdString();
    EXPECT_EQ(ModEditor::PalettePicture.pixel(8, 3), SetPixel(1, 0));
    EXPECT_EQ(ModEditor::GraphicsSet, "Dirt.Bmp");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(EditorTest, LayoutFollowsTheClientArea) {
    window->resize(1000, 700);
    QApplication::processEvents();
    const QWidget* client = window->centralWidget();
    const int w = client->width(), h = client->height();
    EXPECT_EQ(window->picContainer->geometry(), QRect(0, 0, 20, h));
    EXPECT_EQ(window->ScrlBlok->geometry(), QRect(21, 0, 16, h));
    EXPECT_EQ(window->picContainer2->geometry(), QRect(38, 0, w - 38, h - 32));
    // The canvas keeps its size and is centred in its panel by half its width and height. With a
    // client width of 1000 the panel is 962 wide and the canvas starts at 481 - 320 = 161.
    EXPECT_EQ(window->picBox->geometry(), QRect((w - 38) / 2 - 320, (h - 32) / 2 - 240, 640, 480));
    EXPECT_EQ(window->fraStatus->geometry(), QRect(38, h - 32, w - 38, 32));
    // The status line leaves the right end of its frame to the tool's name.
    EXPECT_EQ(window->lblStatus->geometry(), QRect(4, 10, w - 38 - 8 - 124, 19));
    EXPECT_EQ(window->lblTool->geometry(), QRect(w - 38 - 124, 10, 120, 19));

    // Smaller than the canvas: it is clipped with a negative corner; smaller than the fixed
    // parts: empty panels, and the window goes on working.
    window->resize(500, 300);
    QApplication::processEvents();
    // With a client width of 500 the same formula gives 231 - 320 = -89: the canvas hangs over on
    // both sides and is not shrunk.
    EXPECT_LT(window->picBox->x(), 0);
    EXPECT_LT(window->picBox->y(), 0);
    // For a width of 30 the panel's w - 38 would be -8, hence the checks below that no size falls
    // under 0.
    window->resize(30, 20);
    QApplication::processEvents();
    EXPECT_GE(window->picContainer2->width(), 0);
    EXPECT_GE(window->picContainer2->height(), 0);
    EXPECT_GE(window->lblStatus->width(), 0);
    window->resize(800, 600);
    QApplication::processEvents();
    PressCanvas(1, 1, Qt::LeftButton);
    EXPECT_EQ(window->picBox->size(), QSize(640, 480));
}

TEST_F(EditorTest, WindowStartsAsDesigned) {
    EXPECT_EQ(window->windowTitle(), "Zephyrvale 1 Editor");
    EXPECT_EQ(window->lblStatus->text(), "Information Appears Here...");
    EXPECT_EQ(window->Shape1->pos(), QPoint(16, 16));
    // The block marker starts on row 1 although the selected block starts as 0; it moves to the
    // block's row once one is chosen.
    EXPECT_EQ(window->Shape2->pos(), QPoint(0, 16));
    EXPECT_EQ(window->picBox->size(), QSize(640, 480));
    EXPECT_EQ(CanvasPixel(0, 0), qRgb(0, 0, 0));
    const std::pair<QAction*, QString> menu[] = {
        {window->mnuNew, "Ctrl+N"},        {window->mnuOpen, "Ctrl+O"},
        {window->mnuSave, "Ctrl+S"},       {window->mnuQuit, "Ctrl+Q"},
        {window->mnuGenOptions, "Ctrl+G"}, {window->mnuRedraw, "F1"},
        {window->mnuClear, "F2"},          {window->mnuLightOptions, "Ctrl+L"},
    };
    // Runs parallel to menu by index, so an entry added to one array needs its partner at the same
    // place in the other.
    const QString texts[] = {"&New",
                             "&Open",
                             "&Save",
                             "&Quit",
                             "&General Options",
                             "&Redraw",
                             "&Clear",
                             "&Lighting Options"};
    for (size_t i = 0; i < std::size(menu); ++i) {
        EXPECT_EQ(menu[i].first->text(), texts[i]);
        EXPECT_EQ(menu[i].first->shortcut().toString(), menu[i].second);
    }
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Level", "&Lighting", "&Tools", "&View"}));
}

TEST_F(EditorTest, ScreenBelow800x600InBothDimensionsIsRefused) {
    // Refusal needs both sides to be short: 1024x480 passes by its width and 640x800 by its
    // height. The limits themselves pass, while 799x599 fails.
    EXPECT_TRUE(window->Form_Load(QSize(1024, 480)));
    EXPECT_TRUE(window->Form_Load(QSize(640, 800)));
    EXPECT_TRUE(window->Form_Load(QSize(800, 600)));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(window->Form_Load(QSize(640, 480)));
    EXPECT_FALSE(window->Form_Load(QSize(799, 599)));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].icon, ModEditor::MessageIcon::Critical);
    EXPECT_EQ(prompts.messages[0].title, "error");
    EXPECT_EQ(prompts.messages[0].text,
              "This program will not run on a resolution of less than 800x600. Please change "
              "the resolution and try again.");
}

TEST_F(EditorTest, EveryCloseAsksTheQuitQuestion) {
    ModEditor::Floor(4, 4) = 11;
    // One answer is queued for each attempt. The menu entry and the window's own close have to
    // lead to the same question, and No must leave both window and level as they are.
    prompts.yesNo = {false};
    window->mnuQuit->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Floor(4, 4), 11);
    prompts.yesNo = {false};
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(prompts.questions[0], "Quit: Are you sure that you want to quit?");
    prompts.yesNo = {true};
    window->close();
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace editor_test
