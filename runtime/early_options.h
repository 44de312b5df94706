#pragma once
// What a windowed program answers before it starts Qt: --help and --version need no display,
// and without any display Qt would only abort with a message few can read.
#include <optional>
#include <string_view>

namespace rt {

struct ProgramText {
    std::string_view name;     // as the program calls itself: "Zephyrvale1"
    std::string_view version;  // the package's version: "1.1.0"
    std::string_view help;     // the whole --help text, ending in a newline
    // An option whose next argument is its value, never read as --help or --version.
    std::string_view optionWithValue;
};

// Answers --help (the help on standard output) and --version ("NAME VERSION"), and refuses to
// start without a display ("NAME: no display: ..." on standard error). Returns the exit code when
// the program should end now, nothing when it should go on to start Qt.
std::optional<int> AnswerBeforeQt(int argc, char** argv, const ProgramText& text);

// True when Qt has a window system to use: DISPLAY or WAYLAND_DISPLAY, or a platform that
// needs neither, named by QT_QPA_PLATFORM or -platform (the tests' offscreen platform).
bool HasDisplay(int argc, char** argv);

}  // namespace rt
