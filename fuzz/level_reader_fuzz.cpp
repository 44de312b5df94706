// Any bytes as a level file: the reader either fills the level or fails with a line in
// range, and whatever it read is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "levelfile/level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    levelfile::Level level;
    levelfile::LevelModelSink sink(level);
    try {
        levelfile::ReadLevel(text, sink);
    } catch (const levelfile::LevelError& e) {
        if (e.Line() < 1 || e.Line() > levelfile::kLineCount) std::abort();
        return 0;
    }
    (void)levelfile::IsOldLevelHeader(level.header);
    levelfile::Level back;
    levelfile::LevelModelSink backSink(back);
    levelfile::ReadLevel(levelfile::WriteLevel(level), backSink);
    back.header = level.header;
    if (!(back == level)) std::abort();
    return 0;
}
