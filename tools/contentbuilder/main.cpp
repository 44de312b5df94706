// contentbuilder SOURCE OUT [--preview DIR]: lays out the game's data in OUT from the
// sources in SOURCE; with --preview also renders PNG sheets of the tile sets and levels.
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "tools/contentbuilder/build_content.h"

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--preview")) {
        std::fprintf(stderr, "usage: contentbuilder SOURCE OUT [--preview DIR]\n");
        return 2;
    }
    // Painting text needs a GUI application but never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        content::BuildContent(argv[1], argv[2]);
        if (argc == 5) content::RenderPreviews(argv[1], argv[2], argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contentbuilder: %s\n", e.what());
        return 1;
    }
    return 0;
}
