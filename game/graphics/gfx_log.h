#pragma once
// Short forms of the two kinds of log line the graphics module writes.
#include <string>

#include "game/log/mod_log.h"

namespace ModGFX {

// A stage's headline: a line, not indented.
inline void LogHead(const std::string& text) {
    ModLog::AddToLog(text, true, false);
}
// A detail line: a line, indented.
inline void LogLine(const std::string& text) {
    ModLog::AddToLog(text, true, true);
}

}  // namespace ModGFX
