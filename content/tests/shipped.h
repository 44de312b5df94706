#pragma once
// The content as the build laid it out in bin/ (ZV_BIN_DIR), for the content tests.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "levelfile/level.h"

namespace shipped {

inline std::filesystem::path Bin() {
    const char* dir = std::getenv("ZV_BIN_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("bin");
}

// Every level file in levels/, by number; throws on any fault the reader finds.
inline std::map<int, levelfile::Level> Levels() {
    std::map<int, levelfile::Level> levels;
    for (const auto& e : std::filesystem::directory_iterator(Bin() / "levels")) {
        levelfile::Level lv;
        levelfile::LevelModelSink sink(lv);
        levelfile::ReadLevelFile(e.path(), sink);
        levels.emplace(std::stoi(e.path().stem().string()), lv);
    }
    return levels;
}

}  // namespace shipped
