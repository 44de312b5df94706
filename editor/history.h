#pragma once
// Undo and redo of every change to the level. A step keeps only what it changed: the cells
// whose code or value differ, and the settings when any of them differ, so a long history
// of strokes costs little memory.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "levelfile/level.h"

class QUndoStack;

namespace ModEditor {

// The level's history; steps beyond the limit are forgotten oldest first.
QUndoStack& History();
constexpr int kHistoryLimit = 5000;
// Undo and Redo as the Edit menu runs them. They do nothing while the canvas is being built
// (a Redraw or Clear hands events on between cells), as that step is not recorded yet.
void Undo();
void Redo();
// Empties the history (a fresh model).
void ForgetHistory();

// One cell's code and value before and after a step.
struct CellChange {
    uint16_t index;
    uint8_t floorBefore, floorAfter, valueBefore, valueAfter;
};

// The level without its cells: the texts and numbers of lines 2 to 16.
struct LevelSettings {
    std::array<std::string, 5> texts;
    std::array<int16_t, 10> numbers{};
    static LevelSettings Of(levelfile::Level& level);
    void ApplyTo(levelfile::Level& level) const;
    bool operator==(const LevelSettings&) const = default;
};

// A change to the whole level (Clear, New, Open, an options dialog): it takes the level as
// it stands when made, and Finish records what differs once the change is done. A change
// that changed nothing records no step.
class LevelStep {
  public:
    explicit LevelStep(QString name);
    void Finish();

  private:
    QString name_;
    levelfile::Level before_;
};

// A stroke of one of the drawing tools, from press to release: it paints cells as it goes
// and remembers each cell's code before the stroke touched it.
class Stroke {
  public:
    explicit Stroke(QString name);
    // Floor(x, y) = code (and Value(x, y) = value, when one is given), drawn into the
    // canvas's back image; cells outside the grid are skipped. The caller refreshes the canvas.
    void Paint(int x, int y, uint8_t code, std::optional<uint8_t> value = std::nullopt);
    // Puts back every cell the stroke touched, as before it (Esc in the middle of a drag);
    // nothing is recorded.
    void Cancel();
    // Records the stroke as one step (none when no cell changed).
    void Finish();

  private:
    QString name_;
    std::vector<CellChange> cells_;  // each touched cell once, with its code before
    std::array<bool, levelfile::kCells> touched_{};
};

// Records one cell's new value as a step.
void RecordValue(int x, int y, uint8_t before);

}  // namespace ModEditor
