// zvlevel dump, write and check: the level file as the game and the editor read it.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "levelfile/level.h"
#include "tools/zvlevel/commands.h"

namespace {

using levelfile::Field;

// Dump, write and check share one path: a LevelModelSink bound to a Level is handed to
// ReadLevelFile, which fills the level or throws a LevelError. Dump then prints the level as text,
// write saves it to a second file, and check only reports whether each file reads. Exit codes are
// 0 for success, 1 for a file that failed and 2 for wrong arguments.
void Print(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
}

void PrintGrid(const std::array<uint8_t, levelfile::kCells>& grid) {
    for (int y = 0; y < levelfile::kHeight; ++y) {
        std::string row;
        for (int x = 0; x < levelfile::kWidth; ++x) {
            if (x > 0) row += ' ';
            row += std::to_string(grid[levelfile::CellIndex(x, y)]);
        }
        row += '\n';
        Print(row);
    }
}

void PrintLevel(levelfile::Level& level) {
    Print("line1: ");
    Print(level.header);
    Print("\nold: ");
    Print(levelfile::IsOldLevelHeader(level.header) ? "yes\n" : "no\n");
    // Steps through the enumerators by number, so the fields from LevelName to AmbientBlue must
    // stay contiguous; one placed outside that range is not dumped.
    for (int f = static_cast<int>(Field::LevelName); f <= static_cast<int>(Field::AmbientBlue);
         ++f) {
        const Field field = static_cast<Field>(f);
        Print(levelfile::NameOf(field));
        Print(": ");
        switch (levelfile::TypeOf(field)) {
            case levelfile::FieldType::Text:
                Print(level.Text(field));
                break;
            case levelfile::FieldType::Int16:
                Print(std::to_string(level.Number(field)));
                break;
            case levelfile::FieldType::Flag:
                Print(level.Number(field) != 0 ? "True" : "False");
        }
        Print("\n");
    }
    Print("Floor:\n");
    PrintGrid(level.floor);
    Print("Value:\n");
    PrintGrid(level.value);
}

int Usage(const char* text) {
    std::fprintf(stderr, "usage: zvlevel %s\n", text);
    return 2;
}

}  // namespace

void ReportError(const std::string& file, const levelfile::LevelError& e) {
    // Stdout may be buffered while stderr is not; flushing first keeps a partial dump or earlier
    // ok lines ahead of the error when both go to one place.
    std::fflush(stdout);
    if (e.Line() > 0)
        std::fprintf(stderr, "zvlevel: %s: line %d: %s\n", file.c_str(), e.Line(),
                     e.Reason().c_str());
    else
        std::fprintf(stderr, "zvlevel: %s: %s\n", file.c_str(), e.Reason().c_str());
}

int CmdDump(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage("dump FILE");
    levelfile::Level level;
    levelfile::LevelModelSink sink(level);
    try {
        levelfile::ReadLevelFile(args[0], sink);
    } catch (const levelfile::LevelError& e) {
        if (e.Line() > 0) PrintLevel(level);
        ReportError(args[0], e);
        return 1;
    }
    PrintLevel(level);
    return 0;
}

int CmdWrite(const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage("write IN OUT");
    levelfile::Level level;
    levelfile::LevelModelSink sink(level);
    try {
        // The input is read to its end before the output is touched, so a broken input leaves OUT
        // as it was.
        levelfile::ReadLevelFile(args[0], sink);
    } catch (const levelfile::LevelError& e) {
        ReportError(args[0], e);
        return 1;
    }
    try {
        levelfile::WriteLevelFile(args[1], level);
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "zvlevel: %s: %s\n", args[1].c_str(), e.Description().c_str());
        return 1;
    }
    return 0;
}

int CmdCheck(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("check FILE...");
    int status = 0;
    for (const std::string& file : args) {
        levelfile::Level level;
        levelfile::LevelModelSink sink(level);
        try {
            levelfile::ReadLevelFile(file, sink);
            std::printf("%s: ok\n", file.c_str());
        } catch (const levelfile::LevelError& e) {
            ReportError(file, e);
            // The loop goes on after a failure, and a later good file does not reset the status.
            status = 1;
        }
    }
    return status;
}
