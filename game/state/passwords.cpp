// The level list "data.dat": line 1 counts the password lines, line 1 + n is level n's.
// Both readers open the file anew on every call and fail silently, as the player should
// simply start at level 1 and see "ERROR" where a password is missing.
#include <cctype>
#include <string>
#include <string_view>

#include "game/state/level_list.h"
#include "game/state/run_services.h"
#include "game/state/upper_case.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace ModMain {
namespace {

// No line of the list is of use past this: a count, or a password shown on one line of the
// screen. A longer one is refused before it is read in whole.
constexpr size_t kMaxListLine = 256;

rt::FileLineReader OpenLevelList() {
    return rt::FileLineReader(rt::FindDataFile("data.dat"), kMaxListLine);
}

// Line 1 read the way a decimal reader reads the start of a text; it must fit 16 bits.
int16_t ReadCount(rt::FileLineReader& list) {
    return rt::RoundToInt16(rt::LeadingNumber(list.ReadLine()));
}

// A count, as a reader of decimals sees one: blanks, a sign, then a digit or a point and one.
bool LooksLikeANumber(std::string_view line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos) return false;
    if (line[i] == '+' || line[i] == '-') ++i;
    if (i < line.size() && line[i] == '.') ++i;
    return i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]));
}

}  // namespace

// What is wrong with the list, "" when nothing (a missing list is no fault: runs start at
// level 1, as the list's readers do without a word).
std::string LevelListFault() {
    const std::filesystem::path path = rt::FindDataFile("data.dat");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    size_t line = 1;
    try {
        rt::FileLineReader list(path, kMaxListLine);
        const std::string first = list.ReadLine();
        if (!LooksLikeANumber(first)) return path.string() + " is broken at line 1: not a count";
        const double count = rt::LeadingNumber(first);
        if (count < 0 || count > 32767)
            return path.string() + " is broken at line 1: a count of " + first;
        const auto n = static_cast<size_t>(rt::RoundToInt16(count));
        for (line = 2; line <= n + 1; ++line) {
            if (list.AtEnd())
                return path.string() + " is broken at line " + std::to_string(line) +
                       ": the file ends there, but line 1 counts " + std::to_string(n) +
                       " passwords";
            list.ReadLine();
        }
    } catch (const rt::RuntimeError& e) {
        return path.string() + " is broken: " + e.Description();
    }
    return {};
}

int16_t LevelForPassword() {
    return LevelForPassword(PasswordText());
}

int16_t LevelForPassword(const std::string& password) {
    const std::string typed = UpperCase(password);
    if (typed.empty()) return 1;
    try {
        rt::FileLineReader list = OpenLevelList();
        const int16_t count = ReadCount(list);
        for (int i = 1; i <= count; ++i) {
            if (UpperCase(list.ReadLine().substr(0, 8)) == typed) return static_cast<int16_t>(i);
        }
    } catch (const rt::RuntimeError&) {
        // A missing or short list starts the run at level 1, without a word.
    }
    return 1;
}

std::string LevelListLine(int16_t n) {
    try {
        rt::FileLineReader list = OpenLevelList();
        ReadCount(list);
        std::string line;
        for (int i = 1; i <= n; ++i)
            line = list.ReadLine();
        return line;
    } catch (const rt::RuntimeError&) {
        return "ERROR";
    }
}

}  // namespace ModMain
