#pragma once
// The level list (data.dat): the level a password starts at, and each level's line.
#include <cstdint>
#include <string>

namespace ModMain {

int16_t LevelForPassword();  // the launcher's password
int16_t LevelForPassword(const std::string& typed);
std::string LevelListLine(int16_t n);

}  // namespace ModMain
