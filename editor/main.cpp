// Editor: the level editor. (Its main window lands with the editor work.)
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::fprintf(stderr, "Editor: the main window is not built yet\n");
    return 1;
}
