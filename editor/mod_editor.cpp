/*
 * Holds the routines that change the level model and draw it through the attached view. Drawing
 * goes from Floor through DrawCell and DrawTile into the view's back image, which reaches the
 * screen only at RefreshCanvas. Commands that replace the level make a LevelStep before their
 * first change and call Finish after the last, as the step compares the two states. RedrawLevel
 * and ClearLevel handle window events between cells, so other commands can run in the middle of
 * them; g_drawing tells those that a drawing loop is under way.
 */
#include "editor/mod_editor.h"

#include <QCoreApplication>

#include "editor/blit.h"
#include "editor/history.h"
#include "editor/prompts.h"
#include "levelfile/graphics_set.h"
#include "pictures/pictures.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/user_folders.h"

namespace ModEditor {
namespace {

EditorView* g_view = nullptr;
// A count and not a flag: an event handled inside one loop may start another, and the end of the
// inner one must not make DrawingLevel false for the outer.
int g_drawing = 0;  // nesting depth of the drawing loops

int CellOffset(int x, int y) {
    // Checked on each axis, because a bad x can still give an index inside the array: in a grid 40
    // wide, (40,0) would land on (0,1).
    if (x < 0 || x >= levelfile::kWidth || y < 0 || y >= levelfile::kHeight)
        throw rt::RuntimeError(rt::kSubscriptRange);
    return levelfile::CellIndex(x, y);
}

// The progress text of the two drawing loops after `count` of the 1200 cells.
QString ProgressText(int count) {
    // Whole percent, rounded down: of 1200 cells, the 11th still shows 0%, the 12th shows 1% and
    // the last 100%.
    return QStringLiteral("Redrawing Level...") + QString::number(count * 100 / levelfile::kCells) +
           QStringLiteral("%");
}

// The loop both drawing routines share: status, pending events, then the cell itself.
template <typename CellStep>
void DrawAllCells(CellStep step) {
    ++g_drawing;
    // Lowers the count on every way out, including an exception from an event handler or from the
    // step.
    struct Done {
        ~Done() { --g_drawing; }
    } done;
    int counter = 0;
    for (int x = 0; x < levelfile::kWidth; ++x) {
        for (int y = 0; y < levelfile::kHeight; ++y) {
            ++counter;
            // The view is asked for again at each cell, since the events handled below may detach
            // it.
            if (EditorView* view = View()) view->SetStatus(ProgressText(counter));
            // Painting, palette clicks and menu commands go on while the canvas is built.
            QCoreApplication::processEvents();
            // Runs after the events, so a redraw picks up what was just painted on this cell or a
            // later one, while a clear overwrites it.
            step(x, y);
        }
    }
    if (EditorView* view = View()) view->RefreshCanvas();
}

}  // namespace

// The reference points straight into Level: writing through it neither draws the cell nor records
// an undo step.
uint8_t& Floor(int x, int y) {
    return Level.floor[CellOffset(x, y)];
}
uint8_t& Value(int x, int y) {
    return Level.value[CellOffset(x, y)];
}

bool DrawingLevel() {
    return g_drawing > 0;
}

void ResetModel() {
    ForgetHistory();
    // Assigned in place, so LevelName, GraphicsSet and the other references into Level stay valid.
    Level = levelfile::Level{};
    LevelFile.clear();
    SelectedBlock = 0;
    SelectedValue.reset();
    GraphicsListIndex = 0;
    MusicListIndex = 0;
    PalettePicture = QImage();
}

void AttachView(EditorView* view) {
    g_view = view;
}
void DetachView(EditorView* view) {
    // A window that goes away after another was attached must not detach the newer one.
    if (g_view == view) g_view = nullptr;
}
EditorView* View() {
    return g_view;
}

// Floor checks the range first, so a cell outside the grid throws even with no view attached.
// DrawTile makes no such check itself.
void DrawCell(int x, int y) {
    DrawTile(x, y, Floor(x, y));
}

void DrawTile(int x, int y, uint8_t code) {
    EditorView* view = View();
    if (view == nullptr) return;
    const levelfile::TileRect source = levelfile::TileSource(code, 0);
    BitBlt(view->CanvasImage(), x * levelfile::kTileSize, y * levelfile::kTileSize,
           levelfile::kTileSize, levelfile::kTileSize, PalettePicture, source.left, source.top);
}

void RedrawLevel() {
    DrawAllCells([](int x, int y) { DrawCell(x, y); });
}

void ClearLevel() {
    DrawAllCells([](int x, int y) {
        // SelectedBlock is read afresh for each cell, so a palette click handled during the loop
        // changes the tile of the cells still to come.
        Floor(x, y) = SelectedBlock;
        Value(x, y) = 0;
        DrawCell(x, y);
    });
}

void DrawWholeCanvas() {
    for (int x = 0; x < levelfile::kWidth; ++x)
        for (int y = 0; y < levelfile::kHeight; ++y)
            DrawCell(x, y);
    if (EditorView* view = View()) view->RefreshCanvas();
}

void WarnMissingGraphicsSet(const std::string& name, const QString& title) {
    const QString text = name.empty()
                             ? QStringLiteral(
                                   "The level names no graphics set. The block palette keeps its "
                                   "previous picture.")
                             : QStringLiteral(
                                   "The graphics set \"%1\" is missing or is not a picture. The "
                                   "block palette keeps its previous picture.")
                                   .arg(QString::fromStdString(rt::DisplayPath(
                                       rt::ProgramFolder(), "\\graphics\\" + name)));
    Ask().Message(MessageIcon::Warning, text, title);
}

namespace {
// The settings New gives a level (the lighting settings stay as they are).
void SetNewLevelSettings() {
    LevelName.clear();
    LevelCreator.clear();
    GraphicsSet = "Dirt.Bmp";
    SoundSet = "Dirt";
    MusicFile = "Dirt.Mid";
    TimeLimitMinutes = 1;
    TimeLimitSeconds = 0;
}
}  // namespace

void New() {
    // Holds the level only: LevelFile, SelectedBlock and SelectedValue, reset below, do not come
    // back with Undo.
    LevelStep step(QStringLiteral("New"));
    LevelFile.clear();
    // Must come before ClearLevel, which fills the grid with this code.
    SelectedBlock = 0;
    SelectedValue.reset();
    if (EditorView* view = View()) view->SelectedBlockChanged();
    ClearLevel();
    SetNewLevelSettings();
    if (!LoadPalettePicture(GraphicsSet))
        WarnMissingGraphicsSet(GraphicsSet, QStringLiteral("New"));
    // Drawn again with the set just loaded: the canvas must never show the old level's tiles.
    DrawWholeCanvas();
    step.Finish();
    if (EditorView* view = View()) view->LevelOnDisk();
}

void StartUp() {
    SelectedBlock = 0;
    // Filled directly and without a LevelStep, so no events are handled here and the opening level
    // cannot be undone.
    Level.floor.fill(0);
    Level.value.fill(0);
    SetNewLevelSettings();
    // Unlike New, the palette is loaded first: the designer starts on a drawn blank level.
    if (!LoadPalettePicture(GraphicsSet))
        WarnMissingGraphicsSet(GraphicsSet, QStringLiteral("New"));
    DrawWholeCanvas();
    if (EditorView* view = View()) {
        view->SelectedBlockChanged();
        view->LevelOnDisk();
    }
}

// Neither draws nor loads the palette picture; ReadLevelFile does both afterwards.
void TakeOverLevel(const levelfile::Level& level, const QString& name) {
    LevelStep step(name);
    Level = level;
    step.Finish();
}

// Touches the cells only; names, graphics set, time limit and lighting stay.
void Clear() {
    LevelStep step(QStringLiteral("Clear"));
    ClearLevel();
    step.Finish();
}

std::filesystem::path GraphicsFile(const std::string& name) {
    // The name comes from a level file: it must stay inside the graphics folder.
    if (!rt::IsPlainFileName(name)) throw rt::RuntimeError(rt::kBadFileName);
    return rt::FindDataFile("graphics\\" + name);
}

bool LoadPalettePicture(const std::string& name) {
    if (name.empty()) return false;
    QImage picture;
    try {
        // Loaded into a local picture, so that a refused name or a failed load leaves
        // PalettePicture as it was.
        picture = pictures::Load(GraphicsFile(name));
    } catch (const rt::RuntimeError&) {
        return false;
    }
    if (picture.isNull()) return false;
    PalettePicture = picture.convertToFormat(QImage::Format_RGB32);
    // Told only after the replacement, so that a view reading PalettePicture here gets the new
    // one.
    if (EditorView* view = View()) view->PalettePictureChanged();
    return true;
}

}  // namespace ModEditor
