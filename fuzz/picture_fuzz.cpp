// Feeds arbitrary bytes (bitmap and JPEG headers from the seeds) to the picture loader: it
// must decode them or refuse them as an invalid picture, and nothing it hands back may
// pass the size it checks before decoding.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pictures/pictures.h"
#include "runtime/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "picture_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    try {
        const QImage picture =
            pictures::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
        if (picture.isNull() || picture.width() > pictures::kMaxSide ||
            picture.height() > pictures::kMaxSide)
            std::abort();
    } catch (const rt::RuntimeError& e) {
        if (e.Number() != pictures::kInvalidPicture && e.Number() != rt::kOutOfMemory) std::abort();
    }
    return 0;
}
