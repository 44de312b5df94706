// The run-time log: its window, the append operation and the log file.
#include <QWidget>
#include <filesystem>
#include <memory>
#include <system_error>

#include "game/log/frmLog.h"
#include "game/log/log_file.h"
#include "game/log/mod_log.h"
#include "game/state/run_services.h"
#include "game/state/window_holder.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace ModLog {
namespace {
ModMain::WindowHolder<frmLog> g_window;
// Shown, but kept unmapped while the game window is up (see ShowLogWindow).
bool g_heldBack = false;

// The window as it is now, without loading one.
frmLog* Current() {
    return g_window && !g_window->Discarded() ? g_window.get() : nullptr;
}
}  // namespace

frmLog& LogWindow() {
    if (!Current()) {
        ModMain::UnloadWindowsWithTheApplication();
        g_window.Load();
    }
    return *g_window.get();
}

void AddToLog(const std::string& text, bool endLine, bool indent) {
    std::string line;
    line.reserve(text.size() + 6);
    if (indent) line += "    ";
    line += text;
    if (endLine) line += "\r\n";
    WriteToLogFile(line);
    LogWindow().Append(line);
    ModMain::DoEvents();
}

void SaveLogFile() {
    const std::filesystem::path path = rt::LogFilePath();
    if (rt::UsesUserFolders()) {
        // The state folder may not exist yet; if it cannot be made, the write below fails.
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // Whole, as the window holds it, in place of the file written as the run went; should
    // that fail, the file of the run stays, ended as the whole one would be.
    try {
        rt::WriteFileAtomically(path, LogText() + "\r\n", rt::LinkPolicy::kReplace);
    } catch (const rt::RuntimeError& e) {
        WriteToLogFile("\r\n");
        EndLogFile();
        SayLogCannotBeWritten(e.Description());
        throw;
    }
    EndLogFile();
}

std::string LogText() {
    return Current() ? Current()->Text() : std::string();
}

void ShowLogWindow() {
    frmLog& window = LogWindow();
    window.KeepWith(ModMain::LogOwnerWindow());
    g_heldBack = ModMain::LogHeldBack();
    if (!g_heldBack) window.show();
}

void MakeWayForGameWindow() {
    frmLog* window = Current();
    if (window == nullptr || !window->isVisible() || !ModMain::LogHeldBack()) return;
    g_heldBack = true;
    window->hide();
}

void ReturnAfterGameWindow() {
    if (!g_heldBack) return;
    g_heldBack = false;
    if (Current()) Current()->show();
}

void HideLogWindow() {
    g_heldBack = false;
    if (Current()) Current()->hide();
}

void ClearLog() {
    if (Current()) Current()->Clear();
}

void UnloadLogWindow() {
    g_heldBack = false;
    g_window.reset();
}

}  // namespace ModLog
