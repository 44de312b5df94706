// Feeds arbitrary bytes as a piece's recording: the check of its header and block checksums,
// and its play-back block by block, while the file is cut or changed under it at a moment the
// bytes choose. A recording is taken or refused, never read outside what it read, gives up at
// most once, and what it hands out is finite. The piece and synthesiser it names are taken
// from the bytes themselves, so that the fuzzer reaches past the names.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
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
    RecordingFault why = RecordingFault::kNone;
    const auto recording =
        MusicRecording::Open(path, At(data, size, 52), At(data, size, 60), 44100, &why);
    if (!recording) {
        if (why == RecordingFault::kNone) std::abort();  // a file was there
        return 0;
    }
    if (why != RecordingFault::kNone || recording->Frames() <= 0 ||
        recording->EndFrame() > recording->DeviceFrames())
        std::abort();
    // What happens to the file, and when, follows from its bytes.
    const uint64_t h = Fnv1a64(std::string_view(reinterpret_cast<const char*>(data), size));
    const int changeAt = static_cast<int>(h % 160);
    const size_t where = size ? static_cast<size_t>((h >> 8) % size) : 0;
    const int how = static_cast<int>((h >> 40) % 3);
    RecordingPlayer player;
    player.Start(recording, static_cast<int64_t>((h >> 50) % 2000));
    std::vector<float> out(2 * 1024);
    // The doubling filter overshoots a full-scale step by well under a half.
    const float loudest = 1.5f * 0.5f * 32768.0f * recording->Unit();
    int ends = 0, faults = 0;
    for (int i = 0; i < 200 && player.Active(); ++i) {
        if (i == changeAt) {
            if (how == 0 && ftruncate(fd, static_cast<off_t>(where)) != 0) std::abort();
            if (how == 1) {
                const uint8_t flipped = static_cast<uint8_t>(data[where] ^ 0x40);
                if (pwrite(fd, &flipped, 1, static_cast<off_t>(where)) != 1) std::abort();
            }
        }
        std::fill(out.begin(), out.end(), 0.0f);
        ends += player.MixInto(out.data(), 1024, 0.5f);
        faults += player.Fault() != RecordingFault::kNone;
        for (const float x : out)
            if (!std::isfinite(x) || std::abs(x) > loudest) std::abort();
    }
    if (ends > 1 || faults > 1 || (faults == 1 && recording->GivenUp() == RecordingFault::kNone))
        std::abort();
    return 0;
}
