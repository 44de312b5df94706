#pragma once
// The game's command line: no argument opens the launcher; `--play FILE` play-tests one
// level file (the editor's Play-test starts the game so); `--replay REPLAY` after it watches
// that replay of the level instead of reading the keyboard.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ModMain {

inline constexpr const char* kUsage = "usage: Zephyrvale1 [--play FILE [--replay REPLAY]]";
// What --help shows: the usage, then each option.
inline constexpr const char* kHelp =
    "usage: Zephyrvale1 [--play FILE [--replay REPLAY]]\n"
    "Opens the launcher; each game run starts from its \"Run Zephyrvale\" button.\n"
    "\n"
    "  --play FILE      play-test the level file FILE and end when the run ends\n"
    "  --replay REPLAY  with --play, show that replay of the level and end at its end\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the program's version and exit\n"
    "\n"
    "Qt's own options (-platform NAME, -display DISPLAY, ...) are taken as well.\n";

struct CommandLine {
    std::optional<std::filesystem::path> playFile;
    std::optional<std::filesystem::path> replayFile;
    std::string error;  // why the arguments were refused; empty when they were taken
};

// The arguments after the program's name, once Qt has taken its own out.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace ModMain
