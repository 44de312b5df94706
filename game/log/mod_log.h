#pragma once
// The run-time log: the one way every game module reports.
#include <cstdint>
#include <string>

#include "runtime/error.h"

class frmLog;

namespace ModLog {

// Appends text (after four spaces when indent is true, followed by CR LF when endLine is
// true) to the log window's text, puts the caret at the end and processes pending window
// events before it returns.
void AddToLog(const std::string& text, bool endLine, bool indent);
// Writes the log text followed by CR LF to "LogFile.txt" in the program folder, or in the
// user's state folder when the user's folders are in use (rt::LogFilePath).
void SaveLogFile();
// The whole log text as the window holds it ("" when there is no window).
std::string LogText();

// The log window, loaded (hidden and empty) on first use and again after the user closed it.
frmLog& LogWindow();
// Shows the window (not modal), hides it, or empties its text.
// A shown window is a transient of the launcher while that is shown, so that the desktop
// keeps it with the program and out of its task lists, and the game window covers it.
// Without a launcher (a play-test) a shown window is held back, unmapped, while the game
// window is up, and comes back when that goes.
void ShowLogWindow();
void HideLogWindow();
// Called when the game window is shown, and when it is unloaded.
void MakeWayForGameWindow();
void ReturnAfterGameWindow();
void ClearLog();
// Destroys the window and its text; the next use loads a new one.
void UnloadLogWindow();

// The run-time error line (without the indent): the run-time tag + description + " (" +
// number + ")".
std::string RunTimeErrorLine(const rt::RuntimeError& e);
// description + " (" + constant name + ")" for the number in each family.
std::string DDrawError(int32_t number);
std::string DInputError(int32_t number);
std::string DSoundError(int32_t number);
std::string DMusicError(int32_t number);

}  // namespace ModLog
