// Editor: the Zephyrvale level editor.
#include <QApplication>
#include <QScreen>

#include "editor/frm_editor.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Ties the windows to their menu entry, for the desktop's task bar and icons.
    QGuiApplication::setDesktopFileName("org.zephyrvale.Editor");
    frmEditor window;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!window.Form_Load(screen != nullptr ? screen->size() : QSize())) return 1;
    window.showMaximized();
    return QApplication::exec();
}
