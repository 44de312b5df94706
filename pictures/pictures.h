#pragma once
// Picture files (Windows bitmap, JPEG and PNG, told by their first bytes), read from
// regular files only and decoded in memory, with their declared size checked before
// anything is allocated for it. Both programs and the game's platform layer load pictures
// this way.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pictures {

// The run-time library's "Invalid picture".
constexpr int32_t kInvalidPicture = 481;
// No picture of the game comes near these; a header that declares more is refused.
constexpr int kMaxSide = 16384;
constexpr size_t kMaxFileBytes = 64u << 20;
// Decoded pictures stay below this many bytes (a tile set is 0.4 MB).
constexpr int kMaxDecodedMegabytes = 256;
// The game's own pictures are at most 640 x 480: it takes none past 2048 x 2048, so a picture
// file costs it at most 16 MB decoded.
constexpr int kMaxGameDecodedMegabytes = 16;

// Decodes a picture held in memory. Throws rt::RuntimeError Invalid picture (481) for bytes
// that are none of the three formats, a truncated or corrupt picture, or one that declares
// a side of more than kMaxSide pixels or more than maxDecodedMegabytes decoded (the
// description says which).
QImage Decode(std::string_view bytes, int maxDecodedMegabytes = kMaxDecodedMegabytes);

// Reads the file (rt::ReadWholeFile: regular files only, at most kMaxFileBytes) and decodes
// it. Throws the reading errors or Decode's.
QImage Load(const std::filesystem::path& file, int maxDecodedMegabytes = kMaxDecodedMegabytes);

}  // namespace pictures
