// Placeholder until the solver lands.
#include <cstdio>

#include "tools/zvlevel/commands.h"

int CmdSolve(const std::vector<std::string>&) {
    std::fprintf(stderr, "zvlevel: solve is not built yet\n");
    return 2;
}
