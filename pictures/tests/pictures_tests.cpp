// Pictures decoded in memory, with their sizes checked before decoding.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "pictures/pictures.h"
#include "runtime/error.h"
#include "runtime/tests/temp_folder.h"
#include "runtime/textfile.h"

namespace {

// The helpers encode one small image in memory and then cut it short or overwrite its header
// bytes, so that no stored picture file is needed. The tests hand the result to Decode, either
// directly or through a wrapper that turns a thrown RuntimeError into its number. The last test
// goes through Load instead, with entries made in a temporary folder, because the kind of file
// matters only there.
std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// The sides differ, so a decoder or header reader that swaps them is noticed.
QImage Sample() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 10));
    return image;
}

// Writes v lowest byte first, in place, so s must already hold at + 4 bytes. 100000 (0x000186a0)
// becomes a0 86 01 00.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// A bitmap header that declares width x height and carries no pixels.
std::string BitmapHeader(uint32_t width, uint32_t height) {
    // 54 bytes are the 14-byte file header and the 40-byte info header, which keeps the sides at
    // offsets 18 and 22.
    std::string s = Encoded(Sample(), "BMP").substr(0, 54);
    Put32(s, 18, width);
    Put32(s, 22, height);
    return s;
}

// A real JPEG whose frame header is changed to declare width x height.
std::string JpegDeclaring(uint16_t width, uint16_t height) {
    std::string s = Encoded(Sample(), "JPEG");
    const size_t sof = s.find("\xff\xc0");
    if (sof == std::string::npos) return s;
    // A frame header stores its height before its width, each high byte first: 20000 (0x4e20) goes
    // in as 4e 20.
    s[sof + 5] = static_cast<char>(height >> 8);
    s[sof + 6] = static_cast<char>(height & 0xff);
    s[sof + 7] = static_cast<char>(width >> 8);
    s[sof + 8] = static_cast<char>(width & 0xff);
    return s;
}

// A real PNG whose header is changed to declare width x height.
std::string PngDeclaring(uint32_t width, uint32_t height) {
    std::string s = Encoded(Sample(), "PNG");
    // PNG sides are big-endian, so the shift falls from 24 to 0. The chunk's checksum is left
    // stale, which does not matter while the size is refused before the decoder runs.
    for (int i = 0; i < 4; ++i) {
        s[16 + static_cast<size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
        s[20 + static_cast<size_t>(i)] = static_cast<char>(height >> (24 - 8 * i));
    }
    return s;
}

// Returns 0 when the bytes decode, leaving description untouched. An exception of another type
// passes through and fails the test.
int32_t NumberOf(const std::string& bytes, std::string* description = nullptr) {
    try {
        pictures::Decode(bytes);
    } catch (const rt::RuntimeError& e) {
        if (description) *description = e.Description();
        return e.Number();
    }
    return 0;
}

TEST(Pictures, DecodesBitmapsJpegsAndPngsFromMemory) {
    for (const char* format : {"BMP", "JPEG", "PNG"}) {
        const QImage picture = pictures::Decode(Encoded(Sample(), format));
        EXPECT_EQ(picture.size(), QSize(40, 30)) << format;
        // JPEG is lossy, hence the tolerance of 8.
        EXPECT_NEAR(qRed(picture.pixel(20, 15)), 200, 8) << format;
    }
}

TEST(Pictures, RefusesWhatIsNoPictureOrDeclaresTooMuch) {
    const std::string bmp = Encoded(Sample(), "BMP");
    const struct {
        const char* name;
        std::string bytes;
        bool tooLarge;
    } cases[] = {
        {"empty", "", false},
        {"text", "x\n", false},
        {"bitmap header only", bmp.substr(0, 30), false},
        {"bitmap of 100000 x 100000", BitmapHeader(100000, 100000), true},
        {"bitmap one pixel too wide", BitmapHeader(pictures::kMaxSide + 1, 1), true},
        {"jpeg of 20000 x 20000", JpegDeclaring(20000, 20000), true},
        {"jpeg of 1 x 65535", JpegDeclaring(1, 65535), true},
        {"png of 20000 x 1", PngDeclaring(20000, 1), true},
        // Formats the game's pictures never come in go to no decoder at all.
        {"portable pixmap", Encoded(Sample(), "PPM"), false},
        {"x pixmap", Encoded(Sample(), "XPM"), false},
    };
    for (const auto& c : cases) {
        std::string description;
        EXPECT_EQ(NumberOf(c.bytes, &description), pictures::kInvalidPicture) << c.name;
        // Both kinds of refusal carry the same number, so only the description shows that the size
        // check was the one that refused.
        EXPECT_EQ(description.find("too large") != std::string::npos, c.tooLarge)
            << c.name << ": " << description;
    }
}

TEST(Pictures, ATruncatedPictureNeverCrashes) {
    // Cut anywhere, a picture decodes to something or is refused; either is fine.
    for (const char* format : {"BMP", "JPEG"}) {
        const std::string whole = Encoded(Sample(), format);
        // The first cut, at 0, gives empty input.
        for (size_t cut = 0; cut < whole.size(); cut += 97) {
            const int32_t n = NumberOf(whole.substr(0, cut));
            EXPECT_TRUE(n == 0 || n == pictures::kInvalidPicture) << format << " cut " << cut;
        }
    }
}

TEST(Pictures, LoadOpensOnlyRegularFiles) {
    rt::testing::TempFolder dir;
    rt::WriteWholeFile(dir.Path() / "a.bmp", Encoded(Sample(), "BMP"));
    EXPECT_EQ(pictures::Load(dir.Path() / "a.bmp").size(), QSize(40, 30));
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that merely
    // opened it would hang here.
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo.bmp").c_str(), 0644), 0);
    // The empty name leaves the path at the folder itself, which covers directories.
    for (const char* name : {"fifo.bmp", ""}) {
        try {
            pictures::Load(dir.Path() / name);
            ADD_FAILURE() << name << " was loaded";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), rt::kPathFileAccess) << name;
            EXPECT_EQ(e.Description(), rt::kNotRegularFile) << name;
        }
    }
}

}  // namespace

namespace {

// A caller's own bound on what a picture costs decoded is kept before anything is decoded:
// the game takes no picture past 16 MB, while the default takes it.
TEST(Pictures, APictureOverTheCallersDecodedBoundIsRefusedUndecoded) {
    const std::string big = Encoded(QImage(2100, 2100, QImage::Format_RGB32), "PNG");
    EXPECT_EQ(pictures::Decode(big).size(), QSize(2100, 2100));
    try {
        pictures::Decode(big, pictures::kMaxGameDecodedMegabytes);
        ADD_FAILURE() << "decoded past the bound";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.Number(), pictures::kInvalidPicture);
        EXPECT_EQ(e.Description(),
                  "Invalid picture: 2100 x 2100 pixels would take 17 MB, more than 16 MB");
    }
    EXPECT_EQ(pictures::Decode(Encoded(Sample(), "JPEG"), 16).size(), QSize(40, 30));
}

}  // namespace
