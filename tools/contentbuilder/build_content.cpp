/*
 * Builds the content folder in stages: tile sets and pictures, then sounds, then music, then
 * levels, and last the music's recordings. Each of the first stages collects the names it made
 * into a set, and BuildLevels checks each level's graphics, sound and music names against those
 * sets, so it has to run after them. Everything but the recordings is made in memory and goes
 * through Put, which leaves identical files untouched.
 */
#include "tools/contentbuilder/build_content.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "levelfile/level.h"
#include "tools/contentbuilder/level_source.h"
#include "tools/contentbuilder/music_recordings.h"
#include "tools/contentbuilder/music_source.h"
#include "tools/contentbuilder/pictures.h"
#include "tools/contentbuilder/source_text.h"
#include "tools/contentbuilder/tile_art.h"
#include "tools/contentbuilder/wav.h"

namespace content {
namespace fs = std::filesystem;
namespace {

constexpr int kJpegQuality = 92;
// Put writes in binary mode, so data.dat and Sound.dat get these two bytes at each line end on
// every platform.
const char* const kCrLf = "\r\n";

// A file that cannot be opened gives an empty string here, not an exception.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes unless the file already holds exactly them.
void Put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The sizes are compared first, so a file of another length is replaced without being read.
    if (fs::exists(file) && fs::file_size(file) == bytes.size() && ReadBytes(file) == bytes) return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one test also covers a file
    // that could not be opened.
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

// Encodes into memory rather than to disk, so that Put can compare the result with the file
// already there. A quality of -1 asks Qt for the format's default.
std::string Encode(const QImage& img, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, format, quality))
        throw std::runtime_error(std::string("cannot encode a picture as ") + format);
    return bytes.toStdString();
}

// The .txt sources of a folder, sorted by name so every build walks them alike.
std::vector<fs::path> Sources(const fs::path& folder) {
    std::vector<fs::path> files;
    // Subfolders are not entered, and a missing folder throws filesystem_error.
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Upper(std::string s) {
    // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
    // can hold.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Keeps the order of the file, which becomes the order of Sound.dat. Blank and comment lines are
// skipped; a line of two words is refused.
std::vector<std::string> ReadNames(const fs::path& file) {
    std::vector<std::string> names;
    for (const auto& line : ReadSourceLines(file)) {
        const auto w = SplitWords(StripComment(line.text));
        if (w.empty()) continue;
        if (w.size() != 1) throw SourceError(file, line.number, "one file name a line");
        names.push_back(w[0]);
    }
    return names;
}

// Works in three passes: read every level and check the names it uses, check numbering and
// passwords while gathering data.dat, then write. A fault in either of the first two passes throws
// before any level file or data.dat is touched.
void BuildLevels(const fs::path& source, const fs::path& out, const std::set<std::string>& sets,
                 const std::set<std::string>& soundSets, const std::set<std::string>& pieces) {
    const Legend legend = ReadLegend(source / "levels" / "legend.txt");
    // Keyed by number, because the files come sorted as text, where 10.txt stands before 2.txt.
    // The passes below rely on walking the levels in numeric order.
    std::map<int, LevelSource> levels;
    std::map<int, fs::path> files;
    for (const fs::path& file : Sources(source / "levels")) {
        // The shared legend lies in the same folder, but its name is no level number.
        if (file.filename() == "legend.txt") continue;
        LevelSource lv = ReadLevelSource(file, legend);
        const auto& l = lv.level;
        if (!sets.count(l.graphicsSet))
            throw SourceError(file, 0, "no graphics set " + l.graphicsSet + " is built");
        if (!soundSets.count(l.soundSet))
            throw SourceError(file, 0, "no sound set " + l.soundSet + " is built");
        if (!pieces.count(l.musicFile))
            throw SourceError(file, 0, "no piece " + l.musicFile + " is built");
        const int n = lv.number;
        files[n] = file;
        levels.emplace(n, std::move(lv));
    }
    // data.dat: the count, then level n's password on line n + 1.
    std::string data = std::to_string(levels.size()) + kCrLf;
    std::set<std::string> seen;
    // With levels 1, 2 and 4, the third turn finds n = 4 while 3 is expected and reports level 3
    // as missing. A level 0 fails on the first turn.
    int expected = 1;
    for (const auto& [n, lv] : levels) {
        if (n != expected)
            throw std::runtime_error("levels are numbered 1 to N without gaps; missing level " +
                                     std::to_string(expected));
        ++expected;
        // Upper case is used for the comparison only, so "mill" and "MILL" count as a repeat.
        const std::string key = Upper(lv.password.substr(0, 8));
        if (!seen.insert(key).second)
            throw SourceError(
                files[n], 0,
                "password " + lv.password + " repeats another level's first eight characters");
        // The password goes into data.dat as it was typed, not in the upper-case form compared
        // above.
        data += lv.password + kCrLf;
    }
    // Only a campaign without faults is laid out.
    for (const auto& [n, lv] : levels)
        Put(out / "levels" / (std::to_string(n) + ".zvl"), levelfile::WriteLevel(lv.level));
    Put(out / "data.dat", data);
}

}  // namespace

// Files put before a fault is found stay in place; the next run compares them again and rewrites
// only those that differ.
void BuildContent(const fs::path& source, const fs::path& out) {
    // Tile sets: "Dirt.bmp.txt" paints graphics/Dirt.bmp.
    std::set<std::string> sets;
    // Kept beyond the loop because PaintOptions needs this theme further down.
    TileTheme dirt;
    for (const fs::path& file : Sources(source / "tilesets")) {
        TileTheme theme = ReadTileTheme(file);
        const std::string name = file.stem().string();
        Put(out / "graphics" / name, Encode(PaintTileSet(theme), "BMP"));
        sets.insert(name);
        if (name == "Dirt.bmp") dirt = theme;
    }
    // Without this test PaintOptions would be handed a default-constructed theme.
    if (!sets.count("Dirt.bmp")) throw std::runtime_error("the Dirt.bmp tile set is missing");

    const fs::path graphics = out / "graphics";
    Put(graphics / "Sprites.bmp", Encode(PaintSprites(), "BMP"));
    Put(graphics / "title.Jpg", Encode(PaintTitle(), "JPEG", kJpegQuality));
    Put(graphics / "InfoWindow.Jpg", Encode(PaintInfoWindow(), "JPEG", kJpegQuality));
    Put(graphics / "Tarnwick_Software.Jpg", Encode(PaintMakerSplash(), "JPEG", kJpegQuality));
    Put(graphics / "Presents.Jpg", Encode(PaintPresents(), "JPEG", kJpegQuality));
    Put(graphics / "options.jpg", Encode(PaintOptions(dirt), "JPEG", kJpegQuality));

    // Sounds: the names every set holds, the start-up sound, and one folder per set.
    const fs::path sounds = source / "sounds";
    // This one list serves twice: it is written out as Sound.dat, and each set below is checked
    // against it.
    const std::vector<std::string> names = ReadNames(sounds / "names.txt");
    std::string soundDat = std::to_string(names.size()) + kCrLf;
    for (const auto& n : names)
        soundDat += n + kCrLf;
    Put(out / "Sound.dat", soundDat);
    // These sounds go straight into sound/, outside any set's folder, and are not checked against
    // the names.
    for (const SoundRecipe& s : ReadSoundSource(sounds / "gamestart.txt"))
        Put(out / "sound" / s.fileName, EncodeWav8(Synthesise(s)));
    std::set<std::string> soundSets;
    for (const fs::path& file : Sources(sounds / "sets")) {
        const std::string set = file.stem().string();
        std::set<std::string> made;
        for (const SoundRecipe& s : ReadSoundSource(file)) {
            Put(out / "sound" / set / s.fileName, EncodeWav8(Synthesise(s)));
            made.insert(s.fileName);
        }
        // Only missing sounds are faults; a set may hold more than the list names. The comparison
        // is exact, letter case included.
        for (const auto& n : names)
            if (!made.count(n)) throw SourceError(file, 0, "the set has no sound " + n);
        soundSets.insert(set);
    }

    // Music: "Dirt.Mid.txt" composes music/Dirt.Mid.
    std::set<std::string> pieces;
    for (const fs::path& file : Sources(source / "music")) {
        const Composition c = ComposeFromSource(file);
        // Both limits are allowed. The length follows from bars and tempo: 20 bars at tempo 100
        // last 20 * 4 * 60 / 100 = 48 seconds and pass, while 16 bars last 38.4 and are refused.
        if (c.seconds < 40 || c.seconds > 120)
            throw SourceError(
                file, 0, "a piece lasts 40 to 120 seconds, this one " + std::to_string(c.seconds));
        Put(out / "music" / file.stem(), c.midi);
        pieces.insert(file.stem().string());
    }
    // The spelling counts exactly, so a piece built as title.Mid would not satisfy this.
    if (!pieces.count("title.mid")) throw std::runtime_error("music/title.mid is missing");
    BuildLevels(source, out, sets, soundSets, pieces);
    // Last: a campaign with a fault is refused before a second is spent on its music.
    RecordPieces(out / "music", {pieces.begin(), pieces.end()});
}

}  // namespace content
