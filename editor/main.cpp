// Editor: the Zephyrvale level editor.
#include <QApplication>
#include <QScreen>

#include "editor/frm_editor.h"
#include "editor/recovery.h"
#include "runtime/accessibility_bus.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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
