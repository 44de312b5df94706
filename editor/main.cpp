// Editor: the Zephyrvale level editor.
#include <QApplication>
#include <QScreen>
#include <QStringList>
#include <cstdio>

#include "editor/frm_editor.h"
#include "editor/recovery.h"
#include "runtime/accessibility_bus.h"
#include "runtime/early_options.h"
#include "runtime/exit_at_once.h"

namespace {
constexpr const char* kHelp =
    "usage: Editor\n"
    "Opens the Zephyrvale level editor.\n"
    "\n"
    "  -h, --help    show this help and exit\n"
    "  --version     show the program's version and exit\n"
    "\n"
    "Qt's own options (-platform NAME, -display DISPLAY, ...) are taken as well.\n";
}  // namespace

int main(int argc, char** argv) {
    if (const auto done = rt::AnswerBeforeQt(argc, argv, {"Editor", ZV_PACKAGE_VERSION, kHelp, {}}))
        return *done;
    QApplication app(argc, argv);
    // A broken display connection ends the program from inside Qt or Xlib: at once, rather than
    // by destroying static objects under the live windows.
    const rt::ExitAtOnce exitAtOnce;
    // Qt has taken its own options out by now; the editor has none of its own.
    if (const QStringList args = QApplication::arguments(); args.size() > 1) {
        std::fprintf(stderr, "Editor: unknown argument: %s\nusage: Editor\n",
                     args[1].toLocal8Bit().constData());
        return 2;
    }
    // Before the first widget wakes Qt's screen-reader bridge.
    if (rt::PlatformHasBusBridge(QGuiApplication::platformName().toStdString())) {
        // The menu bar asks the session bus for a desktop-wide menu and would wait on a
        // silent one just as the bridge does; the menus then stay in the window.
        if (rt::KeepAccessibilityFromBlocking() == rt::AccessibilityBus::SessionBusSilent)
            QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    }
    // Ties the windows to their menu entry, for the desktop's task bar and icons.
    QGuiApplication::setDesktopFileName("org.zephyrvale.Editor");
    // A logout or a closed terminal keeps the unsaved level for the next start.
    Recovery::InstallSignalHandlers();
    frmEditor window;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!window.Form_Load(screen != nullptr ? screen->size() : QSize())) return 1;
    window.showMaximized();
    return QApplication::exec();
}
