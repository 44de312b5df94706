/*
 * Works from argv and the environment alone. AnswerBeforeQt goes through the arguments first and
 * asks HasDisplay only when none of them ended the program, so help and version come out without a
 * display. HasDisplay accepts a display variable, or a platform list that NeedsNoServer approves.
 */
#include "runtime/early_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rt {
namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty text counts as unset.
    return value != nullptr && *value != '\0';
}

// A platform list as Qt takes it ("wayland;xcb"): true when one of them needs no display
// server (offscreen, minimal, eglfs, vnc, ...).
bool NeedsNoServer(std::string_view platforms) {
    while (!platforms.empty()) {
        // For the last name find gives npos, which min cuts to the length left.
        const size_t end = std::min(platforms.find(';'), platforms.size());
        const std::string_view name = platforms.substr(0, end);
        const std::string_view plugin = name.substr(0, name.find(':'));  // "vnc:size=..."
        if (!plugin.empty() && plugin != "xcb" && !plugin.starts_with("wayland")) return true;
        // After the last name end + 1 lies one past the view, and remove_prefix must not go beyond
        // its size.
        platforms.remove_prefix(std::min(end + 1, platforms.size()));
    }
    return false;
}

}  // namespace

bool HasDisplay(int argc, char** argv) {
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return true;
    if (Set("QT_QPA_PLATFORM") && NeedsNoServer(std::getenv("QT_QPA_PLATFORM"))) return true;
    // Stops one short of argc because the value is read from argv[i + 1].
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "-platform" || arg == "--platform") && NeedsNoServer(argv[i + 1])) return true;
    }
    return false;
}

std::optional<int> AnswerBeforeQt(int argc, char** argv, const ProgramText& text) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Arguments after "--" are not options, but the display check below still runs.
        if (arg == "--") break;
        if (!text.optionWithValue.empty() && arg == text.optionWithValue) {
            ++i;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::fwrite(text.help.data(), 1, text.help.size(), stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("%.*s %.*s\n", static_cast<int>(text.name.size()), text.name.data(),
                        static_cast<int>(text.version.size()), text.version.data());
            return 0;
        }
    }
    if (!HasDisplay(argc, argv)) {
        std::fprintf(stderr, "%.*s: no display: set DISPLAY or WAYLAND_DISPLAY\n",
                     static_cast<int>(text.name.size()), text.name.data());
        return 1;
    }
    return std::nullopt;
}

}  // namespace rt
