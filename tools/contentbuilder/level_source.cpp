#include "tools/contentbuilder/level_source.h"

#include "tools/contentbuilder/source_text.h"

namespace content {
namespace {

// NeedAtMost compares these with std::string::size, so they count bytes, and a letter outside
// ASCII uses more than one in UTF-8.
constexpr size_t kMaxName = 12, kMaxCreator = 16, kMaxSoundSet = 16, kMaxPassword = 8;

// "legend C CODE [VALUE]": the character is taken raw, so '#' and ' ' can be mapped.
bool ParseLegendLine(const SourceLine& line, const std::filesystem::path& file, Legend& legend) {
    // False means "not a legend line", so the caller can try other readings. The word must start
    // the line, followed by a space.
    if (line.text.rfind("legend ", 0) != 0) return false;
    // "legend " takes indices 0 to 6, so the mapped character sits at index 7. In "legend # 1 5"
    // that is '#', and the text from index 8 gives code 1 and value 5. Without a second number the
    // value is 0.
    if (line.text.size() < 8) throw SourceError(file, line.number, "legend needs a character");
    const char c = line.text[7];
    const auto words = SplitWords(StripComment(line.text.substr(8)));
    if (words.empty() || words.size() > 2)
        throw SourceError(file, line.number, "legend: expected CHARACTER CODE [VALUE]");
    Cell cell{ParseInt(words[0], file, line.number),
              words.size() > 1 ? ParseInt(words[1], file, line.number) : 0};
    // ReadLevelSource later stores both numbers in a uint8_t; this bound keeps that cast from
    // losing anything.
    if (cell.code < 0 || cell.code > 255 || cell.value < 0 || cell.value > 255)
        throw SourceError(file, line.number, "legend: code and value lie in 0..255");
    // Assignment lets a later line replace an earlier one, which is how a level overrides the
    // shared legend.
    legend[c] = cell;
    return true;
}

// "on" is stored as -1, not 1; the ambient and decay keys below set their switches to the same
// value.
int16_t Flag(const std::string& word, const std::filesystem::path& file, int line) {
    if (word == "on") return -1;
    if (word == "off") return 0;
    throw SourceError(file, line, "expected on or off, found \"" + word + "\"");
}

int16_t Int16(const std::string& word, const std::filesystem::path& file, int line) {
    const int v = ParseInt(word, file, line);
    // Checked as an int, before the cast could silently change the number.
    if (v < -32768 || v > 32767) throw SourceError(file, line, "number out of range");
    return static_cast<int16_t>(v);
}

// The rest of the line after the key, as one text.
std::string RestOf(const std::string& text, const std::string& key) {
    // Cuts by length alone, so the text has to begin with the key. Spaces inside survive: "name
    // Old Mill" gives "Old Mill".
    return Trim(text.substr(key.size()));
}

void NeedAtMost(const std::string& text, size_t max, const char* what,
                const std::filesystem::path& file, int line) {
    if (text.size() > max)
        throw SourceError(
            file, line, std::string(what) + " has at most " + std::to_string(max) + " characters");
}

}  // namespace

Legend ReadLegend(const std::filesystem::path& file) {
    Legend legend;
    for (const auto& line : ReadSourceLines(file)) {
        if (ParseLegendLine(line, file, legend)) continue;
        if (!StripComment(line.text).empty())
            throw SourceError(file, line.number, "expected a legend line");
    }
    return legend;
}

LevelSource ReadLevelSource(const std::filesystem::path& file, const Legend& shared) {
    LevelSource out;
    // The whole stem has to be a number, since it becomes the level's number.
    out.number = ParseInt(file.stem().string(), file, 0);
    levelfile::Level& lv = out.level;
    // Holds unless a decay line replaces it.
    lv.ambientDecayMs = 1000;
    // A copy, so that this level's own legend lines do not reach the levels read after it.
    Legend legend = shared;
    const auto lines = ReadSourceLines(file);
    // Declared outside the loop because the map loop further down goes on from where the header
    // ended.
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        // Comes before StripComment because a legend line has to be seen raw.
        if (ParseLegendLine(line, file, legend)) continue;
        const std::string text = StripComment(line.text);
        const auto words = SplitWords(text);
        if (words.empty()) continue;
        const std::string& key = words[0];
        const int n = line.number;
        // Counts the values after the key, so need(3) wants four words in all.
        auto need = [&](size_t count) {
            if (words.size() != count + 1)
                throw SourceError(file, n,
                                  key + ": expected " + std::to_string(count) + " value(s)");
        };
        // Steps past the "map" line itself. Without such a line the index runs to the end, no row
        // is read, and the row count below reports 0 rows.
        if (key == "map") {
            ++i;
            break;
        } else if (key == "name") {
            lv.levelName = RestOf(text, key);
            NeedAtMost(lv.levelName, kMaxName, "name", file, n);
        } else if (key == "creator") {
            lv.levelCreator = RestOf(text, key);
            NeedAtMost(lv.levelCreator, kMaxCreator, "creator", file, n);
        } else if (key == "graphics") {
            need(1);
            lv.graphicsSet = words[1];
        } else if (key == "sound") {
            need(1);
            lv.soundSet = words[1];
            NeedAtMost(lv.soundSet, kMaxSoundSet, "sound set", file, n);
        } else if (key == "music") {
            need(1);
            lv.musicFile = words[1];
        } else if (key == "password") {
            need(1);
            out.password = words[1];
            NeedAtMost(out.password, kMaxPassword, "password", file, n);
        } else if (key == "time") {
            need(1);
            const auto colon = words[1].find(':');
            if (colon == std::string::npos) throw SourceError(file, n, "time: expected M:SS");
            // "2:30" gives 2 and 30. Each half is parsed by itself, so "2:5" means five seconds,
            // not fifty.
            lv.timeLimitMinutes = Int16(words[1].substr(0, colon), file, n);
            lv.timeLimitSeconds = Int16(words[1].substr(colon + 1), file, n);
            if (lv.timeLimitMinutes < 0 || lv.timeLimitMinutes > 10 || lv.timeLimitSeconds < 0 ||
                lv.timeLimitSeconds > 59)
                throw SourceError(file, n, "time: 0:00 to 10:59, as the editor offers");
        } else if (key == "lighting") {
            need(1);
            lv.useLighting = Flag(words[1], file, n);
        } else if (key == "spot") {
            need(1);
            lv.useSpotLighting = Flag(words[1], file, n);
        } else if (key == "ambient") {
            need(3);
            // Giving the colours is what switches ambient light on; there is no separate on or
            // off. The decay key below works the same way.
            lv.useAmbientLighting = -1;
            lv.ambientRed = Int16(words[1], file, n);
            lv.ambientGreen = Int16(words[2], file, n);
            lv.ambientBlue = Int16(words[3], file, n);
        } else if (key == "decay") {
            need(1);
            lv.decreaseAmbient = -1;
            lv.ambientDecayMs = Int16(words[1], file, n);
        } else {
            throw SourceError(file, n, "unknown key \"" + key + "\"");
        }
    }
    int y = 0;
    for (; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        // After the 30th row only blank lines may follow. Before it a blank line is a row of
        // length 0 and is refused.
        if (y == levelfile::kHeight) {
            if (!Trim(line.text).empty())
                throw SourceError(file, line.number, "the map has more than 30 rows");
            continue;
        }
        // The row is not trimmed, so spaces at its end count towards the 40 and must be present in
        // the file.
        if (line.text.size() != levelfile::kWidth)
            throw SourceError(
                file, line.number,
                "a map row has 40 characters, this one " + std::to_string(line.text.size()));
        for (int x = 0; x < levelfile::kWidth; ++x) {
            const char c = line.text[static_cast<size_t>(x)];
            const auto it = legend.find(c);
            if (it == legend.end())
                throw SourceError(file, line.number,
                                  std::string("character '") + c + "' is not in the legend");
            // Code and value go to the same index of two parallel arrays, so a cell is always
            // written as a pair.
            lv.floor[levelfile::CellIndex(x, y)] = static_cast<uint8_t>(it->second.code);
            lv.value[levelfile::CellIndex(x, y)] = static_cast<uint8_t>(it->second.value);
        }
        ++y;
    }
    // Names the last line read, or 0 for an empty file, where back() would be undefined.
    if (y != levelfile::kHeight)
        throw SourceError(file, lines.empty() ? 0 : lines.back().number,
                          "the map has 30 rows, this one " + std::to_string(y));
    // Of the header keys only the password is demanded here. BuildLevels then checks that the
    // graphics, sound and music names were built.
    if (out.password.empty()) throw SourceError(file, 0, "the level has no password");
    return out;
}

}  // namespace content
