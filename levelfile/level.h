#pragma once
// The level file: 2416 lines of text, shared by the game and the editor.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "rules/grid.h"
#include "runtime/error.h"

namespace levelfile {

constexpr int kWidth = Rules::kWidth;
constexpr int kHeight = Rules::kHeight;
constexpr int kCells = Rules::kCells;
constexpr int kLineCount = 2416;
constexpr std::string_view kMarker = "Post Development 2nd Gen File";
constexpr std::string_view kOldHeader = "ZEPHYRVALE 1 LEVEL FILE";

// Index of cell (x, y) in a grid stored with x varying fastest.
constexpr int CellIndex(int x, int y) {
    return y * kWidth + x;
}
// The 1-based file line of Floor(x, y); Value(x, y) is on the line after it.
constexpr int FloorLine(int x, int y) {
    return 17 + 2 * (30 * x + y);
}

// The fields of lines 1 to 16, in file order; the number is the line.
enum class Field : int {
    Header = 1,
    LevelName,
    LevelCreator,
    GraphicsSet,
    SoundSet,
    MusicFile,
    TimeLimitSeconds,
    TimeLimitMinutes,
    UseLighting,
    UseSpotLighting,
    UseAmbientLighting,
    DecreaseAmbient,
    AmbientDecayMs,
    AmbientRed,
    AmbientGreen,
    AmbientBlue,
};
enum class FieldType { Text, Int16, Flag };
FieldType TypeOf(Field f);
// The field's name as the tools print it ("LevelName", "TimeLimitSeconds", ...).
std::string_view NameOf(Field f);

// What the reader hands over, field by field and cell by cell, the moment each is read; a
// failure therefore leaves every earlier field stored. `line` is the text as read.
class LevelSink {
  public:
    virtual ~LevelSink() = default;
    virtual void OnText(Field field, const std::string& line) = 0;
    // Int16 fields and flags (flags as -1 true / 0 false).
    virtual void OnNumber(Field field, int16_t value, const std::string& line) = 0;
    virtual void OnFloor(int x, int y, uint8_t code) = 0;
    virtual void OnValue(int x, int y, uint8_t value) = 0;
};

// A failed read: the run-time error (number and description, as the programs log it) plus
// the 1-based line where reading stopped (0 when the file could not be opened) and why.
class LevelError : public rt::RuntimeError {
  public:
    LevelError(const rt::RuntimeError& cause, int line, std::string reason)
        : rt::RuntimeError(cause), line_(line), reason_(std::move(reason)) {}
    int Line() const { return line_; }
    const std::string& Reason() const { return reason_; }

  private:
    int line_;
    std::string reason_;
};

// Reads level text (CR, CR LF or LF line ends) into the sink. Exactly 2416 lines are read;
// whatever follows is ignored. Throws LevelError at the first line that is missing or
// cannot be converted.
void ReadLevel(std::string_view text, LevelSink& sink);
// Opens and reads a level file; a file that cannot be opened throws LevelError with line 0.
// Only the first 64 MB are read, so any file costs bounded memory.
void ReadLevelFile(const std::filesystem::path& path, LevelSink& sink);

// The whole level as plain data, for the editor, the tools and tests.
struct Level {
    std::string header;
    std::string levelName, levelCreator, graphicsSet, soundSet, musicFile;
    int16_t timeLimitSeconds = 0, timeLimitMinutes = 0;
    int16_t useLighting = 0, useSpotLighting = 0, useAmbientLighting = 0, decreaseAmbient = 0;
    int16_t ambientDecayMs = 0, ambientRed = 0, ambientGreen = 0, ambientBlue = 0;
    std::array<uint8_t, kCells> floor{};
    std::array<uint8_t, kCells> value{};

    std::string& Text(Field f);
    int16_t& Number(Field f);
    bool operator==(const Level&) const = default;
};

// A sink that stores into a Level as it reads.
class LevelModelSink : public LevelSink {
  public:
    explicit LevelModelSink(Level& level) : level_(level) {}
    void OnText(Field field, const std::string& line) override;
    void OnNumber(Field field, int16_t value, const std::string& line) override;
    void OnFloor(int x, int y, uint8_t code) override;
    void OnValue(int x, int y, uint8_t value) override;

  private:
    Level& level_;
};

// The bytes of a level file as the editor writes it: the marker line (the header field is
// not written), every field, each line ended by a lone CR, then CR LF.
std::string WriteLevel(const Level& level);
// Writes the level so that the old file is replaced only by a complete new one.
void WriteLevelFile(const std::filesystem::path& path, const Level& level);

// The old-level test of line 1: its text after the first character, upper-cased, is the
// old header ("xZephyrvale 1 level file" is old; "ZEPHYRVALE 1 LEVEL FILE" alone is not).
bool IsOldLevelHeader(std::string_view line1);

}  // namespace levelfile
