/*
 * Records edits to the global Level as undo steps that hold only what differed, before and after.
 * Stroke writes cells itself and notes each one it touches, LevelStep compares the whole level
 * with a copy taken at the start, and RecordValue covers a single value. All three end in Push,
 * after the change is already in Level. Undo and Redo then run LevelChange::Apply, which writes
 * one side of the record back and redraws.
 */
#include "editor/history.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <utility>

#include "editor/cell_shapes.h"
#include "editor/mod_editor.h"

namespace ModEditor {
namespace {

// LevelSettings pairs its texts and numbers with these two lists by position, so its arrays need a
// slot for each entry. A level field missing from both lists is not recorded or restored.
constexpr levelfile::Field kTextFields[] = {
    levelfile::Field::LevelName, levelfile::Field::LevelCreator, levelfile::Field::GraphicsSet,
    levelfile::Field::SoundSet, levelfile::Field::MusicFile};
constexpr levelfile::Field kNumberFields[] = {
    levelfile::Field::TimeLimitSeconds,   levelfile::Field::TimeLimitMinutes,
    levelfile::Field::UseLighting,        levelfile::Field::UseSpotLighting,
    levelfile::Field::UseAmbientLighting, levelfile::Field::DecreaseAmbient,
    levelfile::Field::AmbientDecayMs,     levelfile::Field::AmbientRed,
    levelfile::Field::AmbientGreen,       levelfile::Field::AmbientBlue};

// A recorded step. It is made after its change was done, so the first redo, which
// QUndoStack runs on push, has nothing to do.
class LevelChange : public QUndoCommand {
  public:
    LevelChange(const QString& name, std::vector<CellChange> cells,
                std::optional<std::pair<LevelSettings, LevelSettings>> settings)
        : QUndoCommand(name), cells_(std::move(cells)), settings_(std::move(settings)) {
        // A vector grown by push_back may hold spare capacity, which would otherwise be kept for
        // as long as the step stays in the history.
        cells_.shrink_to_fit();
    }

    void undo() override { Apply(false); }
    void redo() override {
        if (done_) {
            done_ = false;
            return;
        }
        Apply(true);
    }

  private:
    // Writes both floor and value even if only one changed, since the other is the same on both
    // sides. This relies on steps being applied strictly in stack order.
    void Apply(bool forward) {
        for (const CellChange& c : cells_) {
            Level.floor[c.index] = forward ? c.floorAfter : c.floorBefore;
            Level.value[c.index] = forward ? c.valueAfter : c.valueBefore;
        }
        bool newPalette = false;
        if (settings_) {
            // Copied because ApplyTo may overwrite it; the palette is loaded again only when the
            // name differs.
            const std::string set = GraphicsSet;
            (forward ? settings_->second : settings_->first).ApplyTo(Level);
            // A set that cannot be loaded keeps the picture in use, as General Options does.
            if (GraphicsSet != set) newPalette = LoadPalettePicture(GraphicsSet);
        }
        // Above a quarter of the grid, or with new tile pictures, one full redraw replaces the
        // cell by cell drawing.
        if (newPalette || cells_.size() > levelfile::kCells / 4) {
            DrawWholeCanvas();
            return;
        }
        for (const CellChange& c : cells_)
            DrawCell(c.index % levelfile::kWidth, c.index / levelfile::kWidth);
        if (EditorView* view = View()) view->RefreshCanvas();
    }

    bool done_ = true;
    std::vector<CellChange> cells_;
    std::optional<std::pair<LevelSettings, LevelSettings>> settings_;
};

void Push(const QString& name, std::vector<CellChange> cells,
          std::optional<std::pair<LevelSettings, LevelSettings>> settings) {
    // An edit that changed nothing adds no step, and so also leaves the steps waiting to be redone
    // in place.
    if (cells.empty() && !settings) return;
    // The stack owns the command from here and deletes it.
    History().push(new LevelChange(name, std::move(cells), std::move(settings)));
}

}  // namespace

QUndoStack& History() {
    // Never destroyed: the stack outlives every window, and Qt's globals may be gone at exit.
    static QUndoStack* stack = [] {
        auto* s = new QUndoStack;
        // QUndoStack accepts a limit only while it is empty, so it is set on creation.
        s->setUndoLimit(kHistoryLimit);
        return s;
    }();
    return *stack;
}

// While DrawingLevel() is true the request is dropped, not queued; Redo does the same.
void Undo() {
    if (!DrawingLevel()) History().undo();
}
void Redo() {
    if (!DrawingLevel()) History().redo();
}
// Steps hold differences from one particular level, so they must not be applied to another one.
void ForgetHistory() {
    History().clear();
}

LevelSettings LevelSettings::Of(levelfile::Level& level) {
    LevelSettings s;
    for (size_t i = 0; i < std::size(kTextFields); ++i)
        s.texts[i] = level.Text(kTextFields[i]);
    for (size_t i = 0; i < std::size(kNumberFields); ++i)
        s.numbers[i] = level.Number(kNumberFields[i]);
    return s;
}

void LevelSettings::ApplyTo(levelfile::Level& level) const {
    for (size_t i = 0; i < std::size(kTextFields); ++i)
        level.Text(kTextFields[i]) = texts[i];
    for (size_t i = 0; i < std::size(kNumberFields); ++i)
        level.Number(kNumberFields[i]) = numbers[i];
}

// Copies the whole level, so it must be made before the edit begins. Finish belongs after the edit
// and is called once, because before_ is not moved forward.
LevelStep::LevelStep(QString name) : name_(std::move(name)), before_(Level) {}

void LevelStep::Finish() {
    std::vector<CellChange> cells;
    for (int i = 0; i < levelfile::kCells; ++i) {
        if (before_.floor[i] == Level.floor[i] && before_.value[i] == Level.value[i]) continue;
        cells.push_back({static_cast<uint16_t>(i), before_.floor[i], Level.floor[i],
                         before_.value[i], Level.value[i]});
    }
    std::optional<std::pair<LevelSettings, LevelSettings>> settings;
    LevelSettings old = LevelSettings::Of(before_), now = LevelSettings::Of(Level);
    // Left empty when the settings are equal, so undoing a change of cells leaves the settings
    // alone.
    if (!(old == now)) settings.emplace(std::move(old), std::move(now));
    Push(name_, std::move(cells), std::move(settings));
}

Stroke::Stroke(QString name) : name_(std::move(name)) {}

void Stroke::Paint(int x, int y, uint8_t code, std::optional<uint8_t> value) {
    if (!InGrid(QPoint(x, y))) return;
    const int i = levelfile::CellIndex(x, y);
    // Only the first touch stores the old contents. A cell painted from 3 to 5 and then to 7 in
    // one drag gives a single entry, 3 to 7, because Finish reads the final contents from Level.
    if (!touched_[i]) {
        touched_[i] = true;
        cells_.push_back(
            {static_cast<uint16_t>(i), Level.floor[i], code, Level.value[i], Level.value[i]});
    }
    Level.floor[i] = code;
    // Without a value the cell keeps the one it has.
    if (value) Level.value[i] = *value;
    DrawCell(x, y);
}

// Puts the old contents back without recording a step, and leaves the object ready for another
// stroke.
void Stroke::Cancel() {
    for (const CellChange& c : cells_) {
        Level.floor[c.index] = c.floorBefore;
        Level.value[c.index] = c.valueBefore;
        DrawCell(c.index % levelfile::kWidth, c.index / levelfile::kWidth);
    }
    if (!cells_.empty())
        if (EditorView* view = View()) view->RefreshCanvas();
    cells_.clear();
    touched_.fill(false);
}

void Stroke::Finish() {
    std::vector<CellChange> changed;
    for (const CellChange& c : cells_) {
        CellChange now = c;
        now.floorAfter = Level.floor[c.index];
        now.valueAfter = Level.value[c.index];
        // A cell painted back to what it was is left out.
        if (now.floorAfter != now.floorBefore || now.valueAfter != now.valueBefore)
            changed.push_back(now);
    }
    cells_.clear();
    touched_.fill(false);
    Push(name_, std::move(changed), std::nullopt);
}

// Call it after the new value is in Level, with the old one as before. Unlike Stroke::Paint it
// does not test the coordinates, so they must lie in the grid.
void RecordValue(int x, int y, uint8_t before) {
    const int i = levelfile::CellIndex(x, y);
    if (Level.value[i] == before) return;
    Push(QStringLiteral("Value"),
         {{static_cast<uint16_t>(i), Level.floor[i], Level.floor[i], before, Level.value[i]}},
         std::nullopt);
}

}  // namespace ModEditor
