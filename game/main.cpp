// Zephyrvale1: opens on the launcher; each game run starts from its "Run Zephyrvale" button.
// With `--play FILE` it play-tests that level file instead and ends when the run ends; with
// `--replay REPLAY` too, the run shows that replay of the level.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/platform/terminate_signal.h"
#include "game/run/command_line.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_main.h"
#include "game/run/replay_run.h"
#include "runtime/accessibility_bus.h"
#include "runtime/early_options.h"
#include "runtime/exit_at_once.h"

int main(int argc, char** argv) {
    if (const auto done = rt::AnswerBeforeQt(
            argc, argv, {"Zephyrvale1", ZV_PACKAGE_VERSION, ModMain::kHelp, "--play"}))
        return *done;
    QApplication app(argc, argv);
    // A broken display connection ends the program from inside Qt or Xlib: at once, rather than
    // by destroying static objects under the live windows.
    const rt::ExitAtOnce exitAtOnce;
    // Before the first widget wakes Qt's screen-reader bridge.
    if (rt::PlatformHasBusBridge(QGuiApplication::platformName().toStdString()))
        rt::KeepAccessibilityFromBlocking();
    // Ties the windows to their menu entry, for the desktop's task bar and icons.
    QGuiApplication::setDesktopFileName("org.zephyrvale.Zephyrvale");
    // Qt has taken its own options (-platform, -display, ...) out of the list by now.
    std::vector<std::string> args;
    const QStringList all = QApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        args.push_back(all[i].toStdString());
    const ModMain::CommandLine commandLine = ModMain::ParseCommandLine(args);
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "Zephyrvale1: %s\n%s\n", commandLine.error.c_str(), ModMain::kUsage);
        return 2;
    }
    if (commandLine.replayFile) {
        try {
            const replay::Replay watched = replay::ReadFile(*commandLine.replayFile);
            replay::CheckMadeFor(watched, replay::LevelFileHash(*commandLine.playFile));
            ReplayRun::Watch(watched);
        } catch (const replay::ReplayError& e) {
            std::fprintf(stderr, "Zephyrvale1: %s: %s\n", commandLine.replayFile->c_str(),
                         e.what());
            return 1;
        }
    }
    dx7::InstallFontSubstitutions();
    ModMain::EndOnTerminateSignal();
    int result = 0;
    {
        frmStartup launcher;
        if (commandLine.playFile) {
            launcher.RunPlayTest(*commandLine.playFile);
        } else {
            launcher.show();
            result = QApplication::exec();
        }
    }
    // The windows the game loads on use go before the application does.
    ModMain::UnloadGameWindow();
    ModLog::UnloadLogWindow();
    return result;
}
