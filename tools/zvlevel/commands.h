#pragma once
// The commands of zvlevel; each takes the arguments after its own name and returns the
// process exit code.
#include <string>
#include <vector>

namespace levelfile {
class LevelError;
}

// "zvlevel: FILE: line N: REASON", or without the line when the file could not be read.
void ReportError(const std::string& file, const levelfile::LevelError& e);

int CmdDump(const std::vector<std::string>& args);
int CmdWrite(const std::vector<std::string>& args);
int CmdCheck(const std::vector<std::string>& args);
// zvlevel solve [--all-fruit] [--replay OUT] FILE: a shortest winning route, or why the
// level cannot be won; with --replay the route found is written as a replay.
int CmdSolve(const std::vector<std::string>& args);
// zvlevel verify LEVEL REPLAY...: each replay played on the level, finished or why not.
int CmdVerify(const std::vector<std::string>& args);
// zvlevel table DIR [--into FILE]: the campaign as a Markdown table.
int CmdTable(const std::vector<std::string>& args);
// zvlevel render [--lighting] LEVEL OUT.png: the level as the game shows it.
int CmdRender(const std::vector<std::string>& args);
