// Feeds arbitrary bytes as a piece's recording: the check of the file, its mapping and its
// play-back. A recording is taken or refused, never read outside the file, and what it hands
// out is finite. The piece and synthesiser it names are taken from the bytes themselves, so
// that the fuzzer reaches past the names.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/platform/music_recording.h"

namespace {

uint64_t At(const uint8_t* data, size_t size, size_t offset) {
    uint64_t v = 0;
    if (size >= offset + 8) std::memcpy(&v, data + offset, 8);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dx7::detail;
    static const int fd = memfd_create("recording", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const auto recording =
        MusicRecording::Open(path, At(data, size, 52), At(data, size, 60), 44100);
    if (!recording) return 0;
    if (recording->Frames() <= 0 || recording->EndFrame() > recording->DeviceFrames()) std::abort();
    RecordingPlayer player;
    player.Start(recording, 100);
    std::vector<float> out(2 * 1024);
    int ends = 0;
    for (int i = 0; i < 100 && player.Active(); ++i) {
        std::fill(out.begin(), out.end(), 0.0f);
        ends += player.MixInto(out.data(), 1024, 0.5f);
        for (const float x : out)
            if (!std::isfinite(x)) std::abort();
    }
    if (ends > 1) std::abort();
    return 0;
}
