#pragma once
// A level's readable source: header lines, a legend of map characters and a 40 x 30 text
// map, turned into the level file the programs read.
#include <filesystem>
#include <map>
#include <string>

#include "levelfile/level.h"

namespace content {

struct Cell {
    int code = 0;
    int value = 0;
};
// Map character -> tile code and value.
using Legend = std::map<char, Cell>;

struct LevelSource {
    int number = 0;  // from the file name: 7.txt is level 7
    std::string password;
    levelfile::Level level;
};

// Reads "legend C CODE [VALUE]" lines (the shared legend file uses nothing else).
Legend ReadLegend(const std::filesystem::path& file);

// Reads one level source; its own legend lines extend or override the shared legend.
// Throws SourceError for unknown keys, bad numbers, characters missing from the legend,
// over-long names and maps that are not 40 x 30.
LevelSource ReadLevelSource(const std::filesystem::path& file, const Legend& shared);

}  // namespace content
