// The run-time log: its window, the append operation and the log file.
#include <QTimer>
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
    window.show();
}

void KeepWithGameWindow() {
    // Once the game window is mapped, which follows its show event.
    QTimer::singleShot(0, [] {
        frmLog* window = Current();
        if (window != nullptr && window->isVisible()) window->KeepWith(ModMain::LogOwnerWindow());
    });
}

void HideLogWindow() {
    if (Current()) Current()->hide();
}

void ClearLog() {
    if (Current()) Current()->Clear();
}

void UnloadLogWindow() {
    g_window.reset();
}

}  // namespace ModLog
