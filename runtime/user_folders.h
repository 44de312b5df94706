#pragma once
// The player's own folders, as the XDG base directory rules name them, and the order in
// which the programs look for their data files.
//
// Run from a program folder that can be written (the build tree, a copied folder) the
// programs keep everything beside them, as they always did. Installed (the data below
// share/zephyrvale, or a program folder the user cannot write), they keep the log in the
// state folder and look in the user's data folder before the program folder, so a player
// can add or replace levels, tile sets, sounds and music without touching the installation.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace rt {

// $XDG_CONFIG_HOME/zephyrvale (default ~/.config/zephyrvale): the remembered settings.
std::filesystem::path UserConfigFolder();
// $XDG_DATA_HOME/zephyrvale (default ~/.local/share/zephyrvale): the player's own data, laid
// out as the program folder is (levels/, graphics/, sound/, music/, data.dat, Sound.dat).
std::filesystem::path UserDataFolder();
// $XDG_STATE_HOME/zephyrvale (default ~/.local/state/zephyrvale): the log of the last run.
std::filesystem::path UserStateFolder();

// True when the programs keep the player's files in the user's folders (see above).
bool UsesUserFolders();
// Tests decide it themselves (they run as root, who may write anywhere); nullopt restores
// the real test.
void SetUsesUserFoldersForTesting(std::optional<bool> uses);

// The folder that a data file is read from: the user's data folder when the user's folders
// are in use and it holds `name` (resolved as Resolve does), otherwise the program folder.
std::filesystem::path DataFolderHolding(std::string_view name);
// The data file `name` ("levels\3.zvl", "\graphics\Dirt.Bmp") in that folder.
std::filesystem::path FindDataFile(std::string_view name);

// Every folder of that name ("graphics", "music") that files are read from, in search
// order, for lists of what there is to choose from.
std::vector<std::filesystem::path> DataFolders(std::string_view folderName);

// Where the log of a game run is saved: LogFile.txt beside the program, or in the state
// folder when the user's folders are in use.
std::filesystem::path LogFilePath();

}  // namespace rt
