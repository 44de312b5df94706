// What the game run reads from its windows, and the game window's life.
#include <QCoreApplication>
#include <memory>

#include "game/log/mod_log.h"
#include "game/platform/event_wait.h"
#include "game/run/frmGame.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/run/run_windows.h"
#include "game/state/window_holder.h"
#include "runtime/clock.h"

namespace ModMain {
namespace {
WindowHolder<frmGame> g_gameWindow;
}

void DoEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    // Game controllers are polled, not heard: their buttons skip the intro from here.
    ModInput::ReadIntroButtons();
}

void WaitForEvents(int32_t ms) {
    rt::CurrentClock().WaitForEvent(ms, WaitForEventUntil);
}

int SoundCheckValue() {
    const frmStartup* launcher = frmStartup::Instance();
    return launcher ? CheckValue(*launcher->Check1) : 0;
}

int MusicCheckValue() {
    const frmStartup* launcher = frmStartup::Instance();
    return launcher ? CheckValue(*launcher->Check2) : 0;
}

std::string PasswordText() {
    const frmStartup* launcher = frmStartup::Instance();
    return launcher ? launcher->txtPassword->text().toStdString() : std::string();
}

QWidget* GameWindow() {
    if (!g_gameWindow) {
        UnloadWindowsWithTheApplication();
        g_gameWindow.Load();
    }
    return g_gameWindow.get();
}

void UnloadGameWindow() {
    g_gameWindow.reset();
    ModLog::ReturnAfterGameWindow();
}

QWidget* LoadedGameWindow() {
    return g_gameWindow.get();
}

QWidget* LogOwnerWindow() {
    // Window systems keep a transient above its owner; the game picture covers the log.
    QWidget* launcher = frmStartup::Instance();
    return launcher != nullptr && launcher->isVisible() ? launcher : nullptr;
}

bool LogHeldBack() {
    // A top-level without an owner may float above the game window (Wayland compositors
    // float a fixed-size window over the tiled ones).
    const QWidget* game = LoadedGameWindow();
    return game != nullptr && game->isVisible() && LogOwnerWindow() == nullptr;
}

bool GameWindowCloseRequested() {
    return g_gameWindow && g_gameWindow->CloseRequested();
}

void UnloadWindowsWithTheApplication() {
    // The application's destructor runs its clean-up routines first, while widgets can still
    // be destroyed; a window left for the program's own exit would outlive the application.
    static bool registered = false;
    if (registered || !QCoreApplication::instance()) return;
    registered = true;
    qAddPostRoutine([] {
        ModLog::UnloadLogWindow();
        UnloadGameWindow();
    });
}

}  // namespace ModMain
