#pragma once
// ModEditor: the level being edited, the palette picture and the routines that draw the
// canvas from them. The main window, the two option dialogs and load and save all work on
// this one model, which lives for the whole run of the editor.
#include <QImage>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "levelfile/level.h"

namespace ModEditor {

// The level fields of the file, held the way the file reader fills them.
inline levelfile::Level Level;

inline std::string& LevelName = Level.levelName;
inline std::string& LevelCreator = Level.levelCreator;
inline std::string& GraphicsSet = Level.graphicsSet;
inline std::string& SoundSet = Level.soundSet;
inline std::string& MusicFile = Level.musicFile;
inline int16_t& TimeLimitMinutes = Level.timeLimitMinutes;
inline int16_t& TimeLimitSeconds = Level.timeLimitSeconds;
inline int16_t& UseLighting = Level.useLighting;
inline int16_t& UseSpotLighting = Level.useSpotLighting;
inline int16_t& UseAmbientLighting = Level.useAmbientLighting;
inline int16_t& DecreaseAmbient = Level.decreaseAmbient;
inline int16_t& AmbientDecayMs = Level.ambientDecayMs;
inline int16_t& AmbientRed = Level.ambientRed;
inline int16_t& AmbientGreen = Level.ambientGreen;
inline int16_t& AmbientBlue = Level.ambientBlue;

// The tile code chosen in the block palette: what the left button paints and Clear fills.
inline uint8_t SelectedBlock = 0;
// The value taken with the tile by Pick: painted with it until a block is chosen in the
// palette (an exit picked from the level leads where that exit leads). None: painting
// leaves the cells' values as they are.
inline std::optional<uint8_t> SelectedValue;
// The positions last clicked in the General Options file lists (the dialog itself opens on
// the level's own files).
inline int16_t GraphicsListIndex = 0;
inline int16_t MusicListIndex = 0;

// The file the level was last opened from or saved to, empty after New: a play-test of a
// level saved as 7.zvl plays as level 7.
inline std::filesystem::path LevelFile;

// The graphics set bitmap named by GraphicsSet; null until one was loaded.
inline QImage PalettePicture;

// Cell (x, y) of the two layers; an index outside the grid throws Subscript out of range.
uint8_t& Floor(int x, int y);
uint8_t& Value(int x, int y);

// Back to the zeroed model of a fresh start (also forgets the palette picture).
void ResetModel();

// What the model's routines need of the main window. Without one attached the routines
// still change the model and simply draw nothing.
class EditorView {
  public:
    virtual ~EditorView() = default;
    virtual void SetStatus(const QString& text) = 0;
    // The canvas's persistent 640 x 480 back image.
    virtual QImage& CanvasImage() = 0;
    // Shows the back image on screen.
    virtual void RefreshCanvas() = 0;
    // The palette picture was replaced.
    virtual void PalettePictureChanged() = 0;
    // SelectedBlock was set by the model (New).
    virtual void SelectedBlockChanged() {}
    // The level in the model is the one on disk now (opened, saved, or a fresh New): nothing
    // of it needs keeping for recovery.
    virtual void LevelOnDisk() {}
};
void AttachView(EditorView* view);
void DetachView(EditorView* view);
EditorView* View();

// Copies the palette picture of code Floor(x, y) into the canvas's back image at the cell;
// nothing is shown until the canvas is refreshed.
void DrawCell(int x, int y);
// Copies the palette picture of a code into the cell's square of the back image, the level
// unchanged (a shape shown while it is dragged).
void DrawTile(int x, int y, uint8_t code);
// Draws the whole canvas from Floor with progress in the status line, handling pending
// window events after every cell.
void RedrawLevel();
// Fills every cell with SelectedBlock, zeroes every value and draws the whole canvas.
void ClearLevel();
// True while RedrawLevel or ClearLevel builds the canvas (they hand events on between cells).
bool DrawingLevel();
// Draws the whole canvas from Floor at once: no status text, no pending events handled.
void DrawWholeCanvas();
// File > New and Level > Clear.
void New();
void Clear();
// The level the editor opens with: the level of New, drawn with the default graphics set.
void StartUp();

// Replaces the level with another one as a whole, as one undo step of that name.
void TakeOverLevel(const levelfile::Level& level, const QString& step);
// Tells the user that a graphics set could not be loaded and the palette keeps its picture.
void WarnMissingGraphicsSet(const std::string& name, const QString& title);

// The file of a graphics set name in the graphics folder (letter case need not match).
// Throws Bad file name for a name that would leave the folder.
std::filesystem::path GraphicsFile(const std::string& name);
// Loads the palette picture from the graphics set of that name. Returns false, keeping the
// previous picture, when the name is empty or the file cannot be loaded as a picture.
bool LoadPalettePicture(const std::string& name);

// File > Open and File > Save: ask for the file, then read or write it.
void Open();
void Save();
// Reads a level file into the model, loads its palette picture, reports and redraws.
void ReadLevelFile(const QString& path);
// Writes the model to a level file and reports.
void WriteLevelFile(const QString& path);
// File > Export Picture... (and Export Lit Picture...): asks for a PNG file and writes
// LevelPicture() to it.
void ExportPicture(bool lighting = false);
// The level as the game shows it at its start, 640 x 480: lit whole, or with the level's
// own spot and ambient lighting.
QImage LevelPicture(bool lighting = false);

}  // namespace ModEditor
