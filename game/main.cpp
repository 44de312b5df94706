// Zephyrvale1: opens on the launcher. (The launcher lands with the game run.)
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::fprintf(stderr, "Zephyrvale1: the launcher is not built yet\n");
    return 1;
}
