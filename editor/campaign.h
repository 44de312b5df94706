#pragma once
// The campaign as a whole: every numbered level file of the levels folders, with its name,
// password (from data.dat), clock and where its exits lead, and what would trouble a player
// going through it: exits to levels that have no file (other than the campaign's end),
// levels that no chain of exits from level 1 reaches, missing or repeated passwords.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "levelfile/level.h"

namespace Campaign {

// data.dat as the game reads it: the count of passwords that can be typed, then one line
// per level, level 1 first.
struct PasswordList {
    int count = 0;
    std::vector<std::string> lines;
    // The line of level n, or nullopt when the file has none.
    std::optional<std::string> LineOf(int level) const;
};
// Reads data.dat's bytes (CR LF or CR line ends); a missing file is an empty list.
PasswordList ParsePasswords(const std::string& bytes);
// data.dat's own format: the count, then each line, every line ended by CR LF.
std::string WritePasswords(const PasswordList& list);
// The password part of a line: its first 8 characters in upper case.
std::string PasswordKey(const std::string& line);

struct Entry {
    int number = 0;
    std::filesystem::path file;
    std::optional<levelfile::Level> level;  // none when the file cannot be read
    std::string readError;
    std::optional<std::string> password;  // the level's line of data.dat
    std::vector<int> exits;               // the levels its exits lead to, each once, in order
    std::vector<std::string> flags;       // what is wrong, in a designer's words
};

// The levels with their flags, in number order. `levels` maps each level number to its
// file, read or not.
struct Survey {
    std::vector<Entry> entries;
    // The campaign's end: the number after the highest level, and any level without a file
    // that the highest level's exits lead to (the completed screen shows there).
    std::set<int> ends;
    bool IsEnd(int level) const { return ends.count(level) > 0; }
};
Survey Look(std::map<int, Entry> levels, const PasswordList& passwords);

// Every numbered level file of the levels folders (the player's before the installed ones),
// read or with why not: the `levels` that Look takes.
std::map<int, Entry> ReadLevels();
// data.dat as the game finds it; none is an empty list.
PasswordList ReadPasswords();
// Look over both.
Survey LookAtFolders();
std::filesystem::path PasswordFile();

// Gives level n the password line `line` and writes data.dat atomically in its format (the
// player's own copy when the user's folders are in use). A level beyond the count becomes
// typeable. Returns an empty text, or why the password was refused or not written.
std::string SetPassword(int level, const std::string& line);

}  // namespace Campaign
