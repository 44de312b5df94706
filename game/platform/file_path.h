#pragma once
// File names as the game hands them over may mix "\" and "/" and spell folders in another
// case than the disk does; an existing name is taken as it stands, any other is resolved
// part by part without regard to case.
#include <filesystem>
#include <string>

#include "runtime/paths.h"

namespace dx7::detail {

inline std::filesystem::path ResolveFile(const std::string& file) {
    std::error_code ec;
    if (file.empty() || std::filesystem::exists(file, ec)) return file;
    if (file.front() == '/') return rt::Resolve("/", std::string_view(file).substr(1));
    return rt::Resolve(std::filesystem::current_path(ec), file);
}

}  // namespace dx7::detail
