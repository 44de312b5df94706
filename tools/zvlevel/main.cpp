// zvlevel: level files on the command line, for level designers and scripts.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/zvlevel/commands.h"

namespace {

// Hands the command line to one of the command functions and returns its result as the exit code.
// Requests for help or the version are answered first and exit with 0; a missing or unknown
// command prints the usage text to stderr and exits with 2.
constexpr const char* kUsage =
    "usage: zvlevel dump FILE\n"
    "       zvlevel write IN OUT\n"
    "       zvlevel check FILE...\n"
    "       zvlevel solve [--all-fruit] [--replay OUT] FILE\n"
    "       zvlevel verify LEVEL REPLAY...\n"
    "       zvlevel table DIR [--into FILE]\n"
    "       zvlevel render [--lighting] LEVEL OUT.png\n"
    "       zvlevel --help | --version\n";

struct Command {
    std::string_view name;
    int (*run)(const std::vector<std::string>&);
};

// The usage text is not built from this table, so a new command needs a line there too.
constexpr Command kCommands[] = {
    {"dump", CmdDump},     {"write", CmdWrite}, {"check", CmdCheck},   {"solve", CmdSolve},
    {"verify", CmdVerify}, {"table", CmdTable}, {"render", CmdRender},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string_view name = argv[1];
    if (name == "-h" || name == "--help" || name == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (name == "--version") {
        std::puts("zvlevel " ZV_PACKAGE_VERSION);
        return 0;
    }
    for (const Command& c : kCommands) {
        // With argc at 2 the range is empty, so the command itself must handle missing arguments.
        if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "zvlevel: unknown command '%s'\n%s", argv[1], kUsage);
    return 2;
}
