#include "levelfile/level.h"

#include <cmath>

#include "runtime/convert.h"
#include "runtime/textfile.h"

namespace levelfile {
namespace {

// 64 MB, or 67108864 bytes. The error text in Lines::Next shifts it back by 20 bits to print the
// 64.
constexpr size_t kMaxFileBytes = size_t{64} << 20;

// A line quoted for an error message, cut short so a huge line stays readable.
std::string Quote(std::string_view line) {
    // A line of 40 characters is still quoted whole; one of 41 shows its first 40 and then "(41
    // characters)".
    constexpr size_t kShown = 40;
    if (line.size() <= kShown) return "\"" + std::string(line) + "\"";
    return "\"" + std::string(line.substr(0, kShown)) + "...\" (" + std::to_string(line.size()) +
           " characters)";
}

// Hands out the lines of the text as views, numbering them and turning a missing line into
// the reader's error for that line.
class Lines {
  public:
    // `textWasCut` says that the text stops at the size cap and not at the file's own end; it
    // changes nothing but the error for a missing line.
    Lines(std::string_view text, bool textWasCut) : scanner_(text), cut_(textWasCut) {}
    std::string_view Next() {
        // Taken before the scan, so an error names the line being asked for: with none read yet
        // this is 1.
        const int line = Current() + 1;
        std::string_view view;
        try {
            if (scanner_.Next(view)) return view;
        } catch (const rt::RuntimeError& e) {
            // The scanner's own failure, such as an overlong line, carries no level line, so it is
            // added here.
            throw LevelError(e, line, e.Description());
        }
        const rt::RuntimeError cause(cut_ ? rt::kOutOfMemory : rt::kInputPastEnd);
        // In a cut text a missing line says nothing about where the file really ends, so the size
        // is blamed instead.
        if (cut_)
            throw LevelError(cause, line,
                             "the file is too large to be a level (line " + std::to_string(line) +
                                 " starts after " + std::to_string(kMaxFileBytes >> 20) + " MB)");
        if (line == 1) throw LevelError(cause, line, "the file is empty");
        throw LevelError(cause, line,
                         "missing: the file ends after line " + std::to_string(line - 1));
    }
    // The number of the line handed out last, 0 before the first; ReadCells relies on it for its
    // errors.
    int Current() const { return static_cast<int>(scanner_.LinesRead()); }

  private:
    rt::LineScanner scanner_;
    bool cut_;
};

// Rounds first and checks the range afterwards: "255.5" becomes 256 and overflows, while "-0.4"
// becomes zero and passes. The condition is written as a negation so that a NaN would fail it too.
uint8_t ToCell(std::string_view line) {
    const double v = rt::RoundHalfEven(rt::LeadingNumber(line));
    if (!(v >= 0 && v <= 255)) throw rt::RuntimeError(rt::kOverflow);
    return static_cast<uint8_t>(v);
}

void ReadFields(Lines& lines, LevelSink& sink) {
    // The enum values run from 1 to 16 without a gap, so `f` is both the field and its file line,
    // and is used as the line in the errors below.
    for (int f = static_cast<int>(Field::Header); f <= static_cast<int>(Field::AmbientBlue); ++f) {
        const Field field = static_cast<Field>(f);
        const std::string line(lines.Next());
        switch (TypeOf(field)) {
            case FieldType::Text:
                sink.OnText(field, line);
                break;
            case FieldType::Int16: {
                int16_t v;
                try {
                    // The try block holds the conversion alone; an error thrown by the sink is not
                    // reworded as a bad number.
                    v = rt::ToInt16(line);
                } catch (const rt::RuntimeError& e) {
                    throw LevelError(e, f,
                                     std::string(NameOf(field)) +
                                         ": expected a whole number from -32768 to 32767, found " +
                                         Quote(line));
                }
                sink.OnNumber(field, v, line);
                break;
            }
            case FieldType::Flag: {
                int16_t v;
                try {
                    v = rt::ToFlag(line);
                } catch (const rt::RuntimeError& e) {
                    throw LevelError(e, f,
                                     std::string(NameOf(field)) +
                                         ": expected True, False or a number, found " +
                                         Quote(line));
                }
                sink.OnNumber(field, v, line);
                break;
            }
        }
    }
}

void ReadCells(Lines& lines, LevelSink& sink) {
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            for (int layer = 0; layer < 2; ++layer) {
                const std::string_view line = lines.Next();
                uint8_t v;
                try {
                    v = ToCell(line);
                } catch (const rt::RuntimeError& e) {
                    throw LevelError(e, lines.Current(),
                                     std::string(layer == 0 ? "Floor(" : "Value(") +
                                         std::to_string(x) + "," + std::to_string(y) +
                                         "): expected a number from 0 to 255, found " +
                                         Quote(line));
                }
                if (layer == 0)
                    sink.OnFloor(x, y, v);
                else
                    sink.OnValue(x, y, v);
            }
        }
    }
}

void Read(std::string_view text, bool textWasCut, LevelSink& sink) {
    Lines lines(text, textWasCut);
    ReadFields(lines, sink);
    ReadCells(lines, sink);
}

}  // namespace

// A field not listed here is read as Int16. The split must match Level::Text and Level::Number,
// which throw when asked for a field of the other kind.
FieldType TypeOf(Field f) {
    switch (f) {
        case Field::Header:
        case Field::LevelName:
        case Field::LevelCreator:
        case Field::GraphicsSet:
        case Field::SoundSet:
        case Field::MusicFile:
            return FieldType::Text;
        case Field::UseLighting:
        case Field::UseSpotLighting:
        case Field::UseAmbientLighting:
        case Field::DecreaseAmbient:
            return FieldType::Flag;
        default:
            return FieldType::Int16;
    }
}

std::string_view NameOf(Field f) {
    switch (f) {
        case Field::Header:
            return "Header";
        case Field::LevelName:
            return "LevelName";
        case Field::LevelCreator:
            return "LevelCreator";
        case Field::GraphicsSet:
            return "GraphicsSet";
        case Field::SoundSet:
            return "SoundSet";
        case Field::MusicFile:
            return "MusicFile";
        case Field::TimeLimitSeconds:
            return "TimeLimitSeconds";
        case Field::TimeLimitMinutes:
            return "TimeLimitMinutes";
        case Field::UseLighting:
            return "UseLighting";
        case Field::UseSpotLighting:
            return "UseSpotLighting";
        case Field::UseAmbientLighting:
            return "UseAmbientLighting";
        case Field::DecreaseAmbient:
            return "DecreaseAmbient";
        case Field::AmbientDecayMs:
            return "AmbientDecayMs";
        case Field::AmbientRed:
            return "AmbientRed";
        case Field::AmbientGreen:
            return "AmbientGreen";
        case Field::AmbientBlue:
            return "AmbientBlue";
    }
    // Reached for a value that is none of the enumerators, such as 0.
    return "";
}

void ReadLevel(std::string_view text, LevelSink& sink) {
    Read(text, false, sink);
}

void ReadLevelFile(const std::filesystem::path& path, LevelSink& sink) {
    std::string text;
    bool cut = false;
    try {
        // Only the start of a huge file is read: a real level is a few kilobytes, and what
        // follows line 2416 is never looked at.
        text = rt::ReadFileStart(path, kMaxFileBytes, cut);
    } catch (const rt::RuntimeError& e) {
        throw LevelError(e, 0, e.Description());
    }
    // Kept outside the try block: LevelError is itself a RuntimeError, so the handler above would
    // catch it and replace its line with 0.
    Read(text, cut, sink);
}

std::string& Level::Text(Field f) {
    switch (f) {
        case Field::Header:
            return header;
        case Field::LevelName:
            return levelName;
        case Field::LevelCreator:
            return levelCreator;
        case Field::GraphicsSet:
            return graphicsSet;
        case Field::SoundSet:
            return soundSet;
        case Field::MusicFile:
            return musicFile;
        default:
            throw rt::RuntimeError(rt::kInvalidCall);
    }
}

// Flags live beside the numbers as int16_t, so this serves both kinds; a text field throws.
int16_t& Level::Number(Field f) {
    switch (f) {
        case Field::TimeLimitSeconds:
            return timeLimitSeconds;
        case Field::TimeLimitMinutes:
            return timeLimitMinutes;
        case Field::UseLighting:
            return useLighting;
        case Field::UseSpotLighting:
            return useSpotLighting;
        case Field::UseAmbientLighting:
            return useAmbientLighting;
        case Field::DecreaseAmbient:
            return decreaseAmbient;
        case Field::AmbientDecayMs:
            return ambientDecayMs;
        case Field::AmbientRed:
            return ambientRed;
        case Field::AmbientGreen:
            return ambientGreen;
        case Field::AmbientBlue:
            return ambientBlue;
        default:
            throw rt::RuntimeError(rt::kInvalidCall);
    }
}

void LevelModelSink::OnText(Field field, const std::string& line) {
    level_.Text(field) = line;
}
// The text as read is dropped, so a field read from "2.5" is written back as "2".
void LevelModelSink::OnNumber(Field field, int16_t value, const std::string&) {
    level_.Number(field) = value;
}
// CellIndex checks no bounds; ReadCells keeps x within 0..39 and y within 0..29.
void LevelModelSink::OnFloor(int x, int y, uint8_t code) {
    level_.floor[CellIndex(x, y)] = code;
}
void LevelModelSink::OnValue(int x, int y, uint8_t value) {
    level_.value[CellIndex(x, y)] = value;
}

// The lines must follow the order of Field, because the reader knows a field by its position
// alone.
std::string WriteLevel(const Level& level) {
    std::string out;
    // A cell takes at most 8 bytes: two numbers of up to three digits, each with a CR. Longer
    // names merely make the string grow.
    out.reserve(16 * 32 + kCells * 8);
    auto line = [&out](std::string_view s) {
        out += s;
        out += '\r';
    };
    auto number = [&line](int n) { line(std::to_string(n)); };
    auto flag = [&line](int16_t f) { line(f != 0 ? "True" : "False"); };
    line(kMarker);
    line(level.levelName);
    line(level.levelCreator);
    line(level.graphicsSet);
    line(level.soundSet);
    line(level.musicFile);
    number(level.timeLimitSeconds);
    number(level.timeLimitMinutes);
    flag(level.useLighting);
    flag(level.useSpotLighting);
    flag(level.useAmbientLighting);
    flag(level.decreaseAmbient);
    number(level.ambientDecayMs);
    number(level.ambientRed);
    number(level.ambientGreen);
    number(level.ambientBlue);
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            number(level.floor[CellIndex(x, y)]);
            number(level.value[CellIndex(x, y)]);
        }
    }
    out += "\r\n";
    return out;
}

void WriteLevelFile(const std::filesystem::path& path, const Level& level) {
    rt::WriteFileAtomically(path, WriteLevel(level));
}

bool IsOldLevelHeader(std::string_view line1) {
    // substr(1) throws on an empty view, so an empty line is answered first.
    if (line1.empty()) return false;
    std::string_view tail = line1.substr(1);
    // Equal lengths rule out extra characters at either end and keep the index into kOldHeader in
    // range.
    if (tail.size() != kOldHeader.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kOldHeader[i]) return false;
    }
    return true;
}

}  // namespace levelfile
