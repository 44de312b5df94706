/*
 * Keeps one player's level records in memory and moves them to and from a line-based text file.
 * Load reads the file and has Parse check it; Reached and Finished then change the list, and Save
 * writes it back through FormatRecords in the form Parse accepts. The list stays sorted by level
 * number with one entry a level, which Parse establishes and Reached preserves. Reached changes
 * memory only, so its caller must call Save, while a new best in Finished is saved at once.
 */
#include "records/player_records.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "runtime/error.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace records {
namespace {

// Parse compares the whole first line with this, so changing it makes every existing records file
// refused.
constexpr std::string_view kMagic = "Zephyrvale records 1";
constexpr std::string_view kFileName = "records.txt";

// Carries the reason a file was turned down from Parse to Load, which catches it and passes the
// text on in `problem`.
class Refused : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The whole text must be a number in lo..hi: "12x" fails because parsing stops before the end, and
// a value too large for int fails through ec.
std::optional<int> Number(std::string_view text, int lo, int hi) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// The next word of the line (up to a blank), taken off its front.
std::string_view Word(std::string_view& rest) {
    // Only one blank is taken off, so two in a row give an empty word. The result points into the
    // caller's line and lives no longer than it.
    const size_t blank = rest.find(' ');
    const std::string_view w = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    return w;
}

std::vector<LevelRecord> Parse(std::string_view text, const std::string& player) {
    rt::LineScanner lines(text);
    std::string_view line;
    if (!lines.Next(line) || line != kMagic) throw Refused("not a records file");
    if (!lines.Next(line) || line != "player: " + player)
        throw Refused("the records of another player name");
    std::vector<LevelRecord> levels;
    size_t number = 2;
    while (lines.Next(line)) {
        ++number;
        if (line.empty()) continue;
        const std::string at = "line " + std::to_string(number) + ": ";
        if (!line.starts_with("level: ")) throw Refused(at + "not a level's record");
        std::string_view rest = line.substr(7);
        LevelRecord r;
        const auto level = Number(Word(rest), 0, 32767);
        // Each Word call shortens `rest`, so these calls must follow the order of the fields. "7
        // 120 45 Blue Cave" gives level 7, 120 points and 45 seconds, and leaves "Blue Cave" as
        // the name, blanks included.
        const std::string_view points = Word(rest), seconds = Word(rest);
        if (!level) throw Refused(at + "the level's number must be 0 to 32767");
        r.level = *level;
        // Only "-" in both places means unfinished; a single "-" gets in here and is refused by
        // Number.
        if (points != "-" || seconds != "-") {
            const auto p = Number(points, 0, 1 << 30), s = Number(seconds, 0, 1 << 30);
            if (!p || !s) throw Refused(at + "points and seconds must be numbers, or \"-\"");
            r.finished = true;
            r.points = *p;
            r.secondsLeft = *s;
        }
        r.name = rest;
        if (levels.size() >= kMaxLevels) throw Refused(at + "too many levels");
        levels.push_back(std::move(r));
    }
    // The file may list levels in any order. Sorting brings equal numbers together for the search
    // below and gives Reached the order its insertion needs.
    std::sort(levels.begin(), levels.end(),
              [](const LevelRecord& a, const LevelRecord& b) { return a.level < b.level; });
    const auto same = std::adjacent_find(
        levels.begin(), levels.end(),
        [](const LevelRecord& a, const LevelRecord& b) { return a.level == b.level; });
    if (same != levels.end())
        throw Refused("level " + std::to_string(same->level) + " is recorded twice");
    return levels;
}

replay::ReplayError WriteError(const std::filesystem::path& file, const std::string& why) {
    return replay::ReplayError(file.string() + ": " + why);
}

}  // namespace

// A tie in both points and time is not better, so the earlier run keeps its replay. An unfinished
// level is beaten even by 0 points.
bool IsBetter(int points, int secondsLeft, const LevelRecord& than) {
    if (!than.finished) return true;
    return points > than.points || (points == than.points && secondsLeft > than.secondsLeft);
}

std::string FolderName(const std::string& player) {
    // No other name can give a lone "%", since an escaped byte always has two digits after it.
    if (player.empty()) return "%";
    std::string out;
    for (unsigned char c : player) {
        // '%' is itself escaped, so different names give different text, and dots and slashes are
        // too, so ".." becomes the plain folder name "%2E%2E".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::filesystem::path PlayerFolder(const std::string& player) {
    return rt::UserDataFolder() / "players" / FolderName(player);
}

std::string ClockText(int seconds) {
    char buf[32];
    // Minutes are not carried into hours: 3725 gives "62:05".
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

PlayerRecords PlayerRecords::Load(const std::string& player, std::string* problem) {
    PlayerRecords r;
    r.player_ = player;
    const std::filesystem::path file = r.Folder() / kFileName;
    std::error_code ec;
    // symlink_status does not follow links, so a link to nothing still goes on to the read instead
    // of counting as no records.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return r;
    try {
        bool cut = false;
        const std::string text = rt::ReadFileStart(file, kMaxFileBytes, cut);
        if (cut) throw Refused("larger than 1 MB");
        r.levels_ = Parse(text, player);
    } catch (const std::exception& e) {
        if (problem) *problem = file.string() + ": " + e.what();
        r.levels_.clear();
        // Loading leaves the disk untouched; the flag makes the next Save move the file.
        r.moveAsideFirst_ = true;
    }
    return r;
}

// The pointer leads into levels_, so it must not be kept across a call to Reached or Finished,
// which can move or replace the entries.
const LevelRecord* PlayerRecords::Find(int level) const {
    for (const LevelRecord& r : levels_)
        if (r.level == level) return &r;
    return nullptr;
}

void PlayerRecords::Reached(int level, const std::string& name) {
    for (LevelRecord& r : levels_) {
        if (r.level == level) {
            r.name = name;
            return;
        }
    }
    if (levels_.size() >= kMaxLevels) return;
    LevelRecord r;
    r.level = level;
    r.name = name;
    // Inserting at the upper bound keeps the list sorted without another sort.
    levels_.insert(std::upper_bound(levels_.begin(), levels_.end(), r,
                                    [](const LevelRecord& a, const LevelRecord& b) {
                                        return a.level < b.level;
                                    }),
                   r);
}

bool PlayerRecords::IsNewBest(int level, int points, int secondsLeft) const {
    const LevelRecord* r = Find(level);
    return !r || IsBetter(points, secondsLeft, *r);
}

bool PlayerRecords::Finished(int level, const std::string& name, int points, int secondsLeft,
                             const replay::Replay& run) {
    if (!IsNewBest(level, points, secondsLeft)) return false;
    // Copied before Reached, which may already add an entry or change a name.
    const std::vector<LevelRecord> before = levels_;
    Reached(level, name);
    for (LevelRecord& r : levels_) {
        if (r.level != level) continue;
        r.finished = true;
        r.points = points;
        r.secondsLeft = secondsLeft;
    }
    try {
        std::error_code ec;
        std::filesystem::create_directories(Folder(), ec);
        // If the replay cannot be written, Save is not reached and the records file keeps its old
        // figures.
        replay::WriteFile(ReplayFile(level), run);
        Save();
    } catch (...) {
        levels_ = before;
        throw;
    }
    return true;
}

void PlayerRecords::Save() {
    const std::filesystem::path file = Folder() / kFileName;
    std::error_code ec;
    std::filesystem::create_directories(Folder(), ec);
    // This has to come before the write, which puts a new file under the same name.
    if (moveAsideFirst_) {
        // A file we could not read is kept for the player, not overwritten.
        std::filesystem::rename(file, Folder() / "records.txt.broken", ec);
        moveAsideFirst_ = false;
    }
    try {
        rt::WriteFileAtomically(file, FormatRecords(*this));
    } catch (const rt::RuntimeError& e) {
        // Callers are promised replay::ReplayError, so the run-time error is turned into one that
        // also names the file.
        throw WriteError(file, e.Description());
    }
}

std::filesystem::path PlayerRecords::Folder() const {
    return PlayerFolder(player_);
}

std::filesystem::path PlayerRecords::ReplayFile(int level) const {
    return Folder() / (std::to_string(level) + ".zvr");
}

std::string FormatRecords(const PlayerRecords& records) {
    std::string out = std::string(kMagic) + "\nplayer: " + records.Player() + "\n";
    for (const LevelRecord& r : records.Levels()) {
        out += "level: " + std::to_string(r.level) + " ";
        out += r.finished ? std::to_string(r.points) + " " + std::to_string(r.secondsLeft) : "- -";
        // A name is one line; a line break in it would start another record.
        std::string name = r.name;
        // Works on a copy, so the name in memory keeps its line breaks.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        out += " " + name + "\n";
    }
    return out;
}

}  // namespace records
