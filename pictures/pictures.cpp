#include "pictures/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstdlib>
#include <string>
#include <utility>

#include "runtime/error.h"
#include "runtime/textfile.h"

namespace pictures {
namespace {

uint32_t Le32(std::string_view b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

unsigned Be16(std::string_view b, size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at]) << 8 |
                                 static_cast<unsigned char>(b[at + 1]));
}

uint32_t Be32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(Be16(b, at)) << 16 | Be16(b, at + 2);
}

// The formats the game's pictures come in, told by their first bytes; nullptr for anything
// else, which is then not handed to any of Qt's other decoders.
const char* FormatOf(std::string_view b) {
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return "bmp";
    if (b.size() >= 3 && b.substr(0, 3) == std::string_view("\xff\xd8\xff", 3)) return "jpeg";
    if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "png";
    return nullptr;
}

// The size a bitmap, JPEG or PNG header declares, read here so that it is known whatever
// the decoder makes of it; (0, 0) when the header is cut short.
std::pair<int64_t, int64_t> DeclaredSize(std::string_view b) {
    if (b.size() >= 24 && b.substr(1, 3) == "PNG") return {Be32(b, 16), Be32(b, 20)};
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        const uint32_t header = Le32(b, 14);
        if (header == 12) {  // the old OS/2 header: 16-bit sides
            return {Le32(b, 18) & 0xffff, Le32(b, 18) >> 16};
        }
        // The height is negative for a picture stored top row first.
        const auto width = static_cast<int32_t>(Le32(b, 18));
        const auto height = static_cast<int32_t>(Le32(b, 22));
        return {std::abs(static_cast<int64_t>(width)), std::abs(static_cast<int64_t>(height))};
    }
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xff &&
        static_cast<unsigned char>(b[1]) == 0xd8) {
        size_t at = 2;
        while (at + 4 <= b.size() && static_cast<unsigned char>(b[at]) == 0xff) {
            const auto marker = static_cast<unsigned char>(b[at + 1]);
            if (marker == 0xff) {  // fill byte
                ++at;
                continue;
            }
            const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 &&
                               marker != 0xc8 && marker != 0xcc;
            if (frame && at + 9 <= b.size()) return {Be16(b, at + 7), Be16(b, at + 5)};
            if (marker == 0xda || marker == 0xd9) break;  // scan data: no frame header came
            at += 2 + Be16(b, at + 2);
        }
    }
    return {0, 0};
}

[[noreturn]] void TooLarge(int64_t width, int64_t height) {
    throw rt::RuntimeError(kInvalidPicture, "Invalid picture: " + std::to_string(width) + " x " +
                                                std::to_string(height) + " pixels is too large");
}

}  // namespace

QImage Decode(std::string_view bytes, int maxDecodedMegabytes) {
    if (bytes.size() > kMaxFileBytes) throw rt::RuntimeError(rt::kOutOfMemory);
    const QByteArray data =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    const char* format = FormatOf(bytes);
    if (!format || !buffer.open(QIODevice::ReadOnly))
        throw rt::RuntimeError(kInvalidPicture, "Invalid picture");
    // The header's size comes first: a huge declared picture is refused unread.
    const auto [width, height] = DeclaredSize(bytes);
    if (width > kMaxSide || height > kMaxSide) TooLarge(width, height);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(maxDecodedMegabytes);
    const QSize declared = reader.size();
    if (declared.isValid() && (declared.width() > kMaxSide || declared.height() > kMaxSide))
        TooLarge(declared.width(), declared.height());
    // Four bytes a pixel decoded: more than the caller allows is refused before decoding.
    if (declared.isValid()) {
        const int64_t megabytes =
            (int64_t{declared.width()} * declared.height() * 4 + (1 << 20) - 1) >> 20;
        if (megabytes > maxDecodedMegabytes)
            throw rt::RuntimeError(kInvalidPicture,
                                   "Invalid picture: " + std::to_string(declared.width()) + " x " +
                                       std::to_string(declared.height()) + " pixels would take " +
                                       std::to_string(megabytes) + " MB, more than " +
                                       std::to_string(maxDecodedMegabytes) + " MB");
    }
    QImage picture = reader.read();
    if (picture.isNull()) throw rt::RuntimeError(kInvalidPicture, "Invalid picture");
    if (picture.width() > kMaxSide || picture.height() > kMaxSide)
        throw rt::RuntimeError(kInvalidPicture, "Invalid picture");
    return picture;
}

QImage Load(const std::filesystem::path& file, int maxDecodedMegabytes) {
    return Decode(rt::ReadWholeFile(file, kMaxFileBytes), maxDecodedMegabytes);
}

}  // namespace pictures
