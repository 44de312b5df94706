#pragma once
// Small readers of the file headers the content must get right, independent of the
// builder's own writers (so a writer's fault cannot hide in its own reader).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace formats {

std::string ReadBytes(const std::filesystem::path& file);

struct Bitmap {
    int width = 0, height = 0, bitsPerPixel = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first (24-bit files only)
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
// A Windows bitmap: "BM", a BITMAPINFOHEADER, uncompressed 24-bit rows.
std::optional<Bitmap> ReadBitmap(const std::string& bytes);

struct JpegSize {
    int width = 0, height = 0;
};
// The frame size of a baseline or progressive JPEG.
std::optional<JpegSize> ReadJpegSize(const std::string& bytes);

struct Wave {
    int format = 0, channels = 0, sampleRate = 0, bitsPerSample = 0, blockAlign = 0;
    int byteRate = 0;
    std::vector<uint8_t> samples;
};
std::optional<Wave> ReadWave(const std::string& bytes);

struct Midi {
    int format = -1, trackCount = 0, division = 0;
    int tracksFound = 0;
    double seconds = 0;         // up to the last end of track, at the file's tempo map
    std::vector<int> programs;  // program changes, as 0..127
    bool notesOnDrumChannel = false;
    int noteOns = 0;
    int unmatchedNoteOns = 0;  // notes still sounding at the end of their track
    uint32_t firstNoteTick = UINT32_MAX, lastNoteOffTick = 0, endTick = 0;
};
std::optional<Midi> ReadMidi(const std::string& bytes);

}  // namespace formats
