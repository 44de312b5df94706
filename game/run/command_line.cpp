#include "game/run/command_line.h"

#include <system_error>

#include "runtime/textfile.h"

namespace ModMain {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine out;
    if (args.empty()) return out;
    if (args[0] != "--play") {
        out.error = "unknown argument: " + args[0];
        return out;
    }
    if (args.size() < 2) {
        out.error = "--play needs a level file";
        return out;
    }
    if (args.size() > 2 && (args[2] != "--replay" || args.size() != 4)) {
        if (args[2] != "--replay")
            out.error = "unknown argument: " + args[2];
        else
            out.error =
                args.size() == 3 ? "--replay needs a replay file" : "unknown argument: " + args[4];
        return out;
    }
    if (args.size() == 4) out.replayFile = args[3];  // read, and refused, when the run starts
    // Only a regular file is a level; a folder or a device would fail later, less clearly.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(args[1], ec);
    if (!std::filesystem::exists(status)) {
        out.error = args[1] + ": no such level file";
        return out;
    }
    if (!std::filesystem::is_regular_file(status)) {
        out.error = args[1] + ": " + rt::kNotRegularFile;
        return out;
    }
    out.playFile = std::filesystem::absolute(args[1], ec);
    if (ec) out.playFile = args[1];
    return out;
}

}  // namespace ModMain
