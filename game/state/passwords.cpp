// The level list "data.dat": line 1 counts the password lines, line 1 + n is level n's.
// Both readers open the file anew on every call and fail silently, as the player should
// simply start at level 1 and see "ERROR" where a password is missing.
#include <string>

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

rt::LineReader OpenLevelList() {
    return rt::LineReader::FromFile(rt::FindDataFile("data.dat"));
}

// Line 1 read the way a decimal reader reads the start of a text; it must fit 16 bits.
int16_t ReadCount(rt::LineReader& list) {
    return rt::RoundToInt16(rt::LeadingNumber(list.ReadLine()));
}

}  // namespace

int16_t LevelForPassword() {
    return LevelForPassword(PasswordText());
}

int16_t LevelForPassword(const std::string& password) {
    const std::string typed = UpperCase(password);
    if (typed.empty()) return 1;
    try {
        rt::LineReader list = OpenLevelList();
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
        rt::LineReader list = OpenLevelList();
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
