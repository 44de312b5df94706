// zvlevel: level files on the command line. (Its commands land with the level format work.)
#include <cstdio>

int main() {
    std::fprintf(stderr, "zvlevel: not built yet\n");
    return 1;
}
