/*
 * Finds the data folder and turns the programs' file names into paths. ProgramFolder prefers the
 * test folder and otherwise uses Location, which runs LocateProgramData on the executable's folder
 * once and keeps the answer. InProgramFolder hands that folder to Resolve, which looks at the disk
 * part by part; IsPlainFileName and DisplayPath work on the text alone.
 */
#include "runtime/paths.h"

#include <system_error>
#include <vector>

#include <unistd.h>

namespace rt {
namespace {

std::filesystem::path g_testFolder;

const ProgramLocation& Location() {
    static const ProgramLocation located = [] {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        // When the link cannot be read, the working directory at the first call stands in.
        if (ec) return ProgramLocation{std::filesystem::current_path(ec), false};
        return LocateProgramData(exe.parent_path());
    }();
    return located;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // Folds ASCII letters only, whatever the locale; the bytes of other UTF-8 characters must
    // match exactly.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

// Beside the executable when its data is there (the build tree, a copied folder);
// otherwise the installed layout, programs in libexec/zephyrvale and data in share/zephyrvale
// of the same prefix, found relative to the executable so the installed tree can move.
ProgramLocation LocateProgramData(const std::filesystem::path& programDir) {
    std::error_code ec;
    // From /usr/libexec/zephyrvale this gives /usr/share/zephyrvale; the ".." parts are removed as
    // text, without following links.
    const std::filesystem::path shared =
        (programDir / ".." / ".." / "share" / "zephyrvale").lexically_normal();
    // A levels folder beside the executable wins, and with none in either place the executable's
    // folder is still the answer.
    if (!std::filesystem::is_directory(programDir / "levels", ec) &&
        std::filesystem::is_directory(shared / "levels", ec))
        return ProgramLocation{shared, true};
    return ProgramLocation{programDir, false};
}

std::filesystem::path ProgramFolder() {
    if (!g_testFolder.empty()) return g_testFolder;
    return Location().folder;
}

bool ProgramIsInstalled() {
    return g_testFolder.empty() && Location().installed;
}

void SetProgramFolderForTesting(const std::filesystem::path& folder) {
    g_testFolder = folder;
}

std::filesystem::path Resolve(const std::filesystem::path& base, std::string_view name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            // Empty parts are dropped, so the leading "\" of "\Graphics\Dirt.Bmp" does not make an
            // absolute part, which would replace base when appended.
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(part);

    std::filesystem::path result = base;
    // Turns false at the first part without a match; the rest is then appended without looking at
    // the disk.
    bool exists = true;
    for (const std::string& p : parts) {
        std::error_code ec;
        if (exists && std::filesystem::exists(result / p, ec)) {
            result /= p;
            continue;
        }
        bool found = false;
        if (exists && std::filesystem::is_directory(result, ec)) {
            const std::string want = Lower(p);
            // Of several entries that differ only in case, the first one listed is taken, and that
            // order is unspecified.
            for (const auto& entry : std::filesystem::directory_iterator(result, ec)) {
                if (Lower(entry.path().filename().string()) == want) {
                    result = entry.path();
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            result /= p;
            exists = false;
        }
    }
    return result;
}

std::filesystem::path InProgramFolder(std::string_view name) {
    return Resolve(ProgramFolder(), name);
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    return true;
}

std::string DisplayPath(const std::filesystem::path& folder, std::string_view nameAsWritten) {
    std::string name(nameAsWritten);
    for (char& c : name)
        if (c == '\\') c = '/';
    std::string f = folder.string();
    // Avoids a double slash: "/opt/zv/" and "\a.txt" give "/opt/zv/a.txt". No separator is ever
    // added, so one side must bring it.
    if (!f.empty() && f.back() == '/' && !name.empty() && name.front() == '/') f.pop_back();
    return f + name;
}

}  // namespace rt
