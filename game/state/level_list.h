#pragma once
// The level list (data.dat): the level a password starts at, and each level's line.
#include <cstdint>
#include <string>

namespace ModMain {

int16_t LevelForPassword();  // the launcher's password
int16_t LevelForPassword(const std::string& typed);
std::string LevelListLine(int16_t n);
// What is wrong with the list, naming the file and the line ("... is broken at line 1: not a
// count"); "" when nothing is, or when there is no list at all (runs then start at level 1).
std::string LevelListFault();

}  // namespace ModMain
