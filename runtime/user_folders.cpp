#include "runtime/user_folders.h"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "runtime/paths.h"

namespace rt {
namespace {

std::optional<bool> g_usesForTesting;

std::filesystem::path Home() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    return "/tmp";
}

// The base directory rules: the variable when it holds an absolute path (a relative one is
// to be ignored), otherwise the default below the home folder.
std::filesystem::path BaseFolder(const char* variable, const char* belowHome) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return value;
    return Home() / belowHome;
}

// Names of the programs and of data files are checked before they get here; one with a
// ".." part is still never looked for outside the user's folder.
bool Climbs(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t stop = name.find_first_of("/\\", start);
        if (stop == std::string_view::npos) stop = name.size();
        if (name.substr(start, stop - start) == "..") return true;
        start = stop + 1;
    }
    return false;
}

}  // namespace

std::filesystem::path UserConfigFolder() {
    return BaseFolder("XDG_CONFIG_HOME", ".config") / "zephyrvale";
}

std::filesystem::path UserDataFolder() {
    return BaseFolder("XDG_DATA_HOME", ".local/share") / "zephyrvale";
}

std::filesystem::path UserStateFolder() {
    return BaseFolder("XDG_STATE_HOME", ".local/state") / "zephyrvale";
}

bool UsesUserFolders() {
    if (g_usesForTesting) return *g_usesForTesting;
    // An installation is never the place for a player's files, even for root, who may
    // write there.
    return ProgramIsInstalled() || ::access(ProgramFolder().c_str(), W_OK) != 0;
}

void SetUsesUserFoldersForTesting(std::optional<bool> uses) {
    g_usesForTesting = uses;
}

std::filesystem::path DataFolderHolding(std::string_view name) {
    if (UsesUserFolders() && !Climbs(name)) {
        const std::filesystem::path user = UserDataFolder();
        std::error_code ec;
        if (std::filesystem::exists(Resolve(user, name), ec)) return user;
    }
    return ProgramFolder();
}

std::filesystem::path FindDataFile(std::string_view name) {
    return Resolve(DataFolderHolding(name), name);
}

std::vector<std::filesystem::path> DataFolders(std::string_view folderName) {
    std::vector<std::filesystem::path> folders;
    if (UsesUserFolders() && !Climbs(folderName))
        folders.push_back(Resolve(UserDataFolder(), folderName));
    folders.push_back(InProgramFolder(folderName));
    return folders;
}

std::filesystem::path LogFilePath() {
    if (UsesUserFolders()) return UserStateFolder() / "LogFile.txt";
    return InProgramFolder("LogFile.txt");
}

}  // namespace rt
