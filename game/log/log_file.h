#pragma once
// The log file of a game run, written as the run goes: every line reaches it as it is logged,
// so a crash or a kill leaves the run's log up to its last line.
#include <string_view>

namespace ModLog {
// Replaces "LogFile.txt" with an empty file of the run (a link under the name is replaced,
// never followed) and keeps it open. A crash from then on writes a last line naming its
// signal. A log that cannot be made or written is said once on standard error.
void StartLogFile();
// Appends bytes as logged; nothing when no run's file is open.
void WriteToLogFile(std::string_view bytes);
// The run's file is no longer written as lines come (the shut-down has saved it whole).
void EndLogFile();
// Says once per run on standard error that the log file cannot be written, and why.
void SayLogCannotBeWritten(std::string_view reason);
}  // namespace ModLog
