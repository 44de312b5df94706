#include "runtime/early_options.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace rt {
namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

bool HasDisplay(int argc, char** argv) {
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform") return true;
    }
    return false;
}

std::optional<int> AnswerBeforeQt(int argc, char** argv, const ProgramText& text) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
