/*
 * Surveys the campaign's level files and password list for the editor and changes single
 * passwords. ReadLevels and ReadPasswords gather the data from disk, and Look works on it in
 * memory, following exits from level 1 and attaching readable flags to each level. SetPassword
 * rereads the list, changes one line and writes it all back. Faults in files become text in an
 * entry or a returned message, so one bad level does not stop the survey.
 */
#include "editor/campaign.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>
#include <system_error>

#include "rules/tiles.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace Campaign {
namespace {

// Level numbers as the game's level change takes them (a tile value, 0..255), so a file
// named 300.zvl is not part of the campaign.
constexpr int kMaxLevel = 255;
// data.dat is a short list; anything larger is not a password file.
constexpr size_t kMaxPasswordBytes = 1 << 20;

// The extension may be in either case, but the stem must be the plain number: 7.ZVL is level 7.
std::optional<int> LevelNumberOf(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string stem = file.stem().string();
    // The limit of three digits also keeps std::stoi from overflowing.
    if (ext != ".zvl" || stem.empty() || stem.size() > 3 ||
        stem.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(stem);
    // The round trip refuses leading zeros: 007 parses to 7, which does not match the stem.
    if (n < 1 || n > kMaxLevel || std::to_string(n) != stem) return std::nullopt;
    return n;
}

std::string Exits(const std::vector<int>& numbers) {
    std::string out;
    for (size_t i = 0; i < numbers.size(); ++i)
        out += (i ? ", " : "") + std::to_string(numbers[i]);
    return out;
}

}  // namespace

// Level 1 is lines[0]. A blank line comes back as an empty string, not as nullopt, so callers test
// for both.
std::optional<std::string> PasswordList::LineOf(int level) const {
    if (level < 1 || level > static_cast<int>(lines.size())) return std::nullopt;
    return lines[static_cast<size_t>(level - 1)];
}

// The first line is the count and the rest are passwords by level. Blank lines are kept, since
// dropping one would shift the passwords of the levels after it.
PasswordList ParsePasswords(const std::string& bytes) {
    PasswordList list;
    std::vector<std::string> all;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // Takes CR LF as one line end; otherwise each would add a blank line and double the
            // numbering.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            all.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without a line end still counts.
    if (!line.empty()) all.push_back(line);
    if (all.empty()) return list;
    // The count as the game reads it: the number at the start of the line.
    // A count beyond 16 bits is one the game refuses; here it only stands as the largest.
    const double number = rt::RoundHalfEven(rt::LeadingNumber(all.front()));
    list.count = static_cast<int>(std::clamp(number, 0.0, 32767.0));
    // Lines beyond the count are kept too, so writing the list back does not lose them.
    list.lines.assign(all.begin() + 1, all.end());
    return list;
}

std::string WritePasswords(const PasswordList& list) {
    std::string out = std::to_string(list.count) + "\r\n";
    for (const std::string& line : list.lines)
        out += line + "\r\n";
    return out;
}

// Two passwords clash when their first 8 characters match without regard to case: "Secretword9"
// gives "SECRETWO".
std::string PasswordKey(const std::string& line) {
    std::string key = line.substr(0, 8);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

// Takes levels by value because it fills the entries and moves them into the survey. Exits are
// collected first, since the ends, the reachability and the flags are worked out from them.
Survey Look(std::map<int, Entry> levels, const PasswordList& passwords) {
    Survey survey;
    // The number after the highest level counts as an end: with levels up to 12, an exit to 13 is
    // one.
    survey.ends.insert(levels.empty() ? 1 : levels.rbegin()->first + 1);
    for (auto& [n, entry] : levels) {
        entry.number = n;
        entry.password = passwords.LineOf(n);
        // An unreadable level has no exits, so levels reached only through it are flagged as
        // unreached.
        if (!entry.level) continue;
        std::set<int> seen;
        // Reading order, as the game reads the grid: column by column.
        for (int x = 0; x < levelfile::kWidth; ++x)
            for (int y = 0; y < levelfile::kHeight; ++y) {
                const size_t i = static_cast<size_t>(levelfile::CellIndex(x, y));
                if (!Tiles::IsLevelChange(entry.level->floor[i])) continue;
                const int to = entry.level->value[i];
                // The set drops repeats while the vector keeps the order of first sight.
                if (seen.insert(to).second) entry.exits.push_back(to);
            }
    }
    // Exits of the highest level that lead to no file are ends as well, so they are not flagged as
    // missing.
    if (!levels.empty())
        for (int to : levels.rbegin()->second.exits)
            if (!levels.count(to)) survey.ends.insert(to);
    // Reached: every level a chain of exits from level 1 leads to.
    std::set<int> reached;
    std::deque<int> queue;
    if (levels.count(1)) {
        reached.insert(1);
        queue.push_back(1);
    }
    // A level is queued only when first inserted into reached, so levels that lead back to each
    // other cannot loop forever. Only numbers with an entry are queued, so levels[n] adds none.
    while (!queue.empty()) {
        const int n = queue.front();
        queue.pop_front();
        for (int to : levels[n].exits)
            if (levels.count(to) && reached.insert(to).second) queue.push_back(to);
    }
    std::map<std::string, std::vector<int>> byKey;
    // The map runs in ascending order, so each list starts with the lowest level that has the key.
    for (const auto& [n, entry] : levels)
        if (entry.password && !entry.password->empty())
            byKey[PasswordKey(*entry.password)].push_back(n);

    for (auto& [n, entry] : levels) {
        if (!entry.level) entry.flags.push_back("cannot be read: " + entry.readError);
        if (entry.level && entry.exits.empty()) entry.flags.push_back("has no exit");
        std::vector<int> missing;
        for (int to : entry.exits)
            if (!levels.count(to) && !survey.IsEnd(to)) missing.push_back(to);
        if (!missing.empty())
            entry.flags.push_back(
                (missing.size() > 1 ? "exits lead to levels " : "an exit leads to level ") +
                Exits(missing) + " that " + (missing.size() > 1 ? "have" : "has") +
                " no file, so the game ends there");
        if (!reached.count(n)) entry.flags.push_back("no chain of exits from level 1 reaches it");
        if (!entry.password || entry.password->empty()) {
            entry.flags.push_back("no password in data.dat");
        } else {
            // This list contains n itself, so only a size above 1 means a clash.
            const std::vector<int>& same = byKey[PasswordKey(*entry.password)];
            if (same.size() > 1) {
                std::vector<int> others;
                for (int m : same)
                    if (m != n) others.push_back(m);
                entry.flags.push_back("its password is also level" +
                                      std::string(others.size() > 1 ? "s " : " ") + Exits(others) +
                                      "'s: the first of them wins");
            }
            // A password can have a line and still lie past the count: level 7 when the count is
            // 5.
            if (n > passwords.count)
                entry.flags.push_back("its password cannot be typed: data.dat counts only " +
                                      std::to_string(passwords.count));
        }
        // The move comes last, as the flags above still read the entry.
        survey.entries.push_back(std::move(entry));
    }
    return survey;
}

std::filesystem::path PasswordFile() {
    return rt::FindDataFile("data.dat");
}

std::map<int, Entry> ReadLevels() {
    std::map<int, Entry> levels;
    // The player's folder first: a level of theirs replaces the installed one of that number.
    for (const std::filesystem::path& folder : rt::DataFolders("levels")) {
        // With an error code, a folder that cannot be opened gives an empty loop instead of an
        // exception.
        std::error_code ec;
        for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
            const std::optional<int> n = LevelNumberOf(item.path().filename());
            // The first folder to hold a number wins, even if its file then proves unreadable,
            // since the entry is stored either way.
            if (!n || levels.count(*n) || !item.is_regular_file(ec)) continue;
            Entry entry;
            entry.file = item.path();
            levelfile::Level level;
            try {
                levelfile::LevelModelSink sink(level);
                levelfile::ReadLevelFile(item.path(), sink);
                // Set only once the whole file has been read, so an entry never holds a partly
                // read level.
                entry.level = level;
            } catch (const levelfile::LevelError& e) {
                entry.readError =
                    (e.Line() > 0 ? "line " + std::to_string(e.Line()) + ": " : "") + e.Reason();
            } catch (const rt::RuntimeError& e) {
                entry.readError = e.Description();
            }
            levels.emplace(*n, std::move(entry));
        }
    }
    return levels;
}

PasswordList ReadPasswords() {
    try {
        return ParsePasswords(rt::ReadWholeFile(PasswordFile(), kMaxPasswordBytes));
    } catch (const rt::RuntimeError&) {
        return {};  // no data.dat: every level is flagged as having no password
    }
}

Survey LookAtFolders() {
    return Look(ReadLevels(), ReadPasswords());
}

// Returns an empty string on success, otherwise a message to show.
std::string SetPassword(int level, const std::string& line) {
    if (level < 1 || level > kMaxLevel) return "There is no level " + std::to_string(level);
    if (line.empty()) return "A password cannot be empty";
    // A line break inside the password would split it in two and shift the passwords of all later
    // levels.
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7f) return "A password is one line of plain characters";
    if (line.size() > 200) return "A password line is at most 200 characters";
    PasswordList list;
    const std::filesystem::path from = PasswordFile();
    std::error_code ec;
    // A missing file starts an empty list, but one that exists and cannot be read stops here, as
    // writing would replace its other passwords.
    if (std::filesystem::exists(from, ec)) {
        try {
            list = ParsePasswords(rt::ReadWholeFile(from, kMaxPasswordBytes));
        } catch (const rt::RuntimeError& e) {
            return "data.dat cannot be read: " + e.Description();
        }
    }
    // Pads with blank lines: setting level 6 in a list of 3 leaves 4 and 5 blank, and Look flags
    // those as having no password.
    if (static_cast<int>(list.lines.size()) < level) list.lines.resize(static_cast<size_t>(level));
    list.lines[static_cast<size_t>(level - 1)] = line;
    // Raised when needed so that the count covers this level, and never lowered.
    list.count = std::max(list.count, level);
    // Installed, the player's copy is written and the installed one left alone.
    const std::filesystem::path to =
        rt::UsesUserFolders() ? rt::UserDataFolder() / "data.dat" : rt::InProgramFolder("data.dat");
    try {
        std::filesystem::create_directories(to.parent_path(), ec);
        rt::WriteFileAtomically(to, WritePasswords(list));
    } catch (const rt::RuntimeError& e) {
        return "data.dat could not be written: " + e.Description();
    }
    return {};
}

}  // namespace Campaign
