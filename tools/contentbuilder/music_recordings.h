#pragma once
// Each built piece rendered once through the game's synthesiser, saved beside it
// ("music/title.mid.wav"), so that the game plays it back instead of synthesising it.
#include <filesystem>
#include <string>
#include <vector>

namespace content {

// Records the pieces of the folder that lack a recording made of their present bytes by the
// synthesiser installed now. Without the SoundFont nothing is recorded and the game
// synthesises; it says so on the error stream. Throws std::runtime_error when a piece cannot
// be rendered or its recording cannot be written.
void RecordPieces(const std::filesystem::path& musicFolder, const std::vector<std::string>& pieces);

}  // namespace content
