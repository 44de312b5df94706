#pragma once
// The program folder and file names as the programs spell them.
#include <filesystem>
#include <string>
#include <string_view>

namespace rt {

// The folder that holds the program's data, which the programs call their own folder: the
// executable's folder, or, for an installed program (libexec/zephyrvale/ with no levels/ beside
// it), share/zephyrvale/ of the same prefix.
std::filesystem::path ProgramFolder();
// True when ProgramFolder() is the installed data folder rather than the executable's own.
bool ProgramIsInstalled();

// How ProgramFolder() is found from the executable's folder.
struct ProgramLocation {
    std::filesystem::path folder;
    bool installed = false;
};
ProgramLocation LocateProgramData(const std::filesystem::path& programDir);
// Tests point the program folder at a folder of crafted files; an empty path restores it.
void SetProgramFolderForTesting(const std::filesystem::path& folder);

// Resolves a name written the programs' way ("\Graphics\Dirt.Bmp", "music\title.mid";
// "\" and "/" both separate folders) below base. Each part matches an existing entry
// exactly or, failing that, without regard to case, so "\Graphics\Dirt.Bmp" finds
// graphics/Dirt.bmp. Parts that match nothing are kept as written, so opening the result
// fails as a missing file would.
std::filesystem::path Resolve(const std::filesystem::path& base, std::string_view name);
// Resolve below the program folder only. Data files are read through rt::FindDataFile
// (runtime/user_folders.h), which looks in the player's own folder first.
std::filesystem::path InProgramFolder(std::string_view name);

// True for a plain file name that stays inside its folder: not empty, not "." or "..",
// no "/" or "\", no NUL and no drive letter or absolute form. Names read from data files
// pass this test before they are used as paths.
bool IsPlainFileName(std::string_view name);

// A path as the programs write it into the log and messages: the folder followed by the
// name as written, with "\" shown as this system's "/" ("/opt/zv" + "\graphics\Dirt.Bmp"
// gives "/opt/zv/graphics/Dirt.Bmp"); the letter case stays as written.
std::string DisplayPath(const std::filesystem::path& folder, std::string_view nameAsWritten);

}  // namespace rt
