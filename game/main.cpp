// Zephyrvale1: opens on the launcher; each game run starts from its "Run Zephyrvale" button.
#include <QApplication>

#include "game/platform/dx7.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_log.h"
#include "game/run/mod_main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    dx7::InstallFontSubstitutions();
    int result = 0;
    {
        frmStartup launcher;
        launcher.show();
        result = QApplication::exec();
    }
    // The windows the game loads on use go before the application does.
    ModMain::UnloadGameWindow();
    ModLog::UnloadLogWindow();
    return result;
}
