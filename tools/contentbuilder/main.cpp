// contentbuilder SOURCE OUT [--preview DIR] [--icons DIR]: lays out the game's data in OUT
// from the sources in SOURCE; with --preview also renders PNG sheets of the tile sets and
// levels, with --icons the desktop icons in DIR/hicolor/.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "tools/contentbuilder/build_content.h"
#include "tools/contentbuilder/icons.h"

namespace {

// Qt wants a runtime folder even offscreen and, without XDG_RUNTIME_DIR, makes one in /tmp
// that it leaves behind, with a warning. A build gets a private one that goes with it.
class RuntimeFolder {
  public:
    RuntimeFolder() {
        const char* set = std::getenv("XDG_RUNTIME_DIR");
        if (set != nullptr && *set != '\0') return;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zv-contentbuilder-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;  // mkdtemp makes it 0700, as Qt wants
        path_ = pattern;
        ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
    }
    ~RuntimeFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  private:
    std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string preview, icons;
    bool ok = argc >= 3 && argc % 2 == 1;
    for (int i = 3; ok && i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--preview")
            preview = argv[i + 1];
        else if (flag == "--icons")
            icons = argv[i + 1];
        else
            ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "usage: contentbuilder SOURCE OUT [--preview DIR] [--icons DIR]\n");
        return 2;
    }
    // Painting text needs a GUI application but never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const RuntimeFolder runtime;  // outlives the application
    QGuiApplication app(argc, argv);
    try {
        content::BuildContent(argv[1], argv[2]);
        if (!preview.empty()) content::RenderPreviews(argv[1], argv[2], preview);
        if (!icons.empty()) content::WriteIcons(argv[1], icons);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contentbuilder: %s\n", e.what());
        return 1;
    }
    return 0;
}
