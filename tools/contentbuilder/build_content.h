#pragma once
// Lays out everything the programs read beside them, from the sources in content/.
#include <filesystem>

namespace content {

// Builds source -> out: levels/, graphics/, sound/, music/, data.dat and Sound.dat. A file
// whose bytes are already right is left alone, so a rebuild touches only what changed.
// Throws SourceError (or std::runtime_error) at the first fault, naming the file.
void BuildContent(const std::filesystem::path& source, const std::filesystem::path& out);

// Pictures for people to look at: each tile set as a labelled sheet and each level as the
// game would first show it. Needs the built content in `out`.
void RenderPreviews(const std::filesystem::path& source, const std::filesystem::path& out,
                    const std::filesystem::path& previews);

}  // namespace content
