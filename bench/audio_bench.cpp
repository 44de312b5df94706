// Playing a sound is a stop, a rewind and a start: no file is opened and nothing is
// allocated. The benchmark counts both while it plays, and fails when either happens.
#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <benchmark/benchmark.h>
#include <QApplication>

#include "game/audio/mod_sound.h"
#include "game/audio/sound_state.h"
#include "game/state/game_state.h"
#include "runtime/paths.h"

namespace {
// Constant-initialized, so they are valid even for allocations made by static constructors that
// run before main. Relaxed increments are enough because only the totals matter, not their order
// against other memory.
std::atomic<long> g_allocations{0};
std::atomic<long> g_opens{0};
}  // namespace

// Every allocation of the process goes through these.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so a zero size asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Goes through the scalar form, so an array allocation is counted once.
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

// File opens of the process, counted on their way to the C library.
extern "C" {
// A definition in the program is found before the C library's, so calls by this name land here.
// The count is raised before the real call, so a failed open counts too.
FILE* fopen(const char* path, const char* mode) {
    g_opens.fetch_add(1, std::memory_order_relaxed);
    using Fn = FILE* (*)(const char*, const char*);
    // RTLD_NEXT looks past this definition to the next one; calling fopen by name here would
    // recurse without end. The static keeps the lookup to the first call.
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fopen"));
    return real(path, mode);
}
// The 64-bit names are separate symbols, so a caller bound to one of them would miss the counter
// above.
FILE* fopen64(const char* path, const char* mode) {
    g_opens.fetch_add(1, std::memory_order_relaxed);
    using Fn = FILE* (*)(const char*, const char*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fopen64"));
    return real(path, mode);
}
int open(const char* path, int flags, ...) {
    g_opens.fetch_add(1, std::memory_order_relaxed);
    va_list args;
    va_start(args, flags);
    // Reading a variadic argument the caller did not pass is undefined, so the mode is fetched
    // only under O_CREAT and is otherwise 0.
    const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    va_end(args);
    using Fn = int (*)(const char*, int, ...);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "open"));
    return real(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    g_opens.fetch_add(1, std::memory_order_relaxed);
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    va_end(args);
    using Fn = int (*)(const char*, int, ...);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "open64"));
    return real(path, flags, mode);
}
int openat(int dir, const char* path, int flags, ...) {
    g_opens.fetch_add(1, std::memory_order_relaxed);
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(args, int)) : 0;
    va_end(args);
    using Fn = int (*)(int, const char*, int, ...);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "openat"));
    return real(dir, path, flags, mode);
}
}

namespace {

// A short 8-bit mono wave of a 441 Hz square.
void WriteWav(const std::filesystem::path& file) {
    // 2205 samples at 22050 per second last 0.1 s. A period of 50 samples gives 22050 / 50 = 441
    // Hz, and 200 and 56 lie 72 either side of 128, the silent level of unsigned 8-bit sound.
    std::string data(2205, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i % 50) < 25 ? 200 : 56);
    // Little-endian bytes, as RIFF requires: 22050 is 0x5622 and becomes 22 56 00 00.
    auto u32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::filesystem::create_directories(file.parent_path());
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 2205 samples is 2241. The temporary stream closes the file
    // when the statement ends.
    std::ofstream(file, std::ios::binary)
        << "RIFF" << u32(static_cast<uint32_t>(36 + data.size())) << "WAVEfmt " << u32(16) << u16(1)
        << u16(1) << u32(22050) << u32(22050) << u16(1) << u16(8) << "data"
        << u32(static_cast<uint32_t>(data.size())) << data;
}

// A program folder with a sound set of four sounds, and sound set up on the platform.
class SoundFixture {
  public:
    SoundFixture() {
        // Both variables must be set before Qt and the sound layer start. The final 0 keeps a
        // value the caller has already set.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication holds on to argc and argv, so they must outlive this constructor.
        static int argc = 1;
        static char name[] = "audio_bench";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
        // The process id keeps runs at the same time out of each other's folder.
        folder_ =
            std::filesystem::temp_directory_path() / ("zv_audio_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "Sound.dat", std::ios::binary)
            << "4\r\n1.wav\r\n2.wav\r\n3.wav\r\n4.wav\r\n";
        WriteWav(folder_ / "sound" / "gamestart.wav");
        for (const char* n : {"1.wav", "2.wav", "3.wav", "4.wav"})
            WriteWav(folder_ / "sound" / "Dirt" / n);
        rt::SetProgramFolderForTesting(folder_);
        // Read after the fixture has written its own files, so those opens are left out of the
        // difference.
        const long before = g_opens.load();
        ModSound::InitSound();
        opensDuringSetUp_ = g_opens.load() - before;
    }
    ~SoundFixture() {
        ModSound::ShutDownSound();
        rt::SetProgramFolderForTesting({});
        std::filesystem::remove_all(folder_);
    }
    bool Ready() const {
        const auto& buffers = ModSound::State::SoundBuffers;
        return buffers.size() > 3 && buffers[3] != nullptr;
    }

    // Sound.dat and the wave files are read while sound is set up.
    long OpensDuringSetUp() const { return opensDuringSetUp_; }

  private:
    std::filesystem::path folder_;
    long opensDuringSetUp_ = 0;
};

void BM_PlaySound(benchmark::State& state) {
    // The library may call this function several times with different iteration counts; being
    // static, the fixture is set up once and torn down at program exit.
    static SoundFixture sound;
    // A zero here means the replacements above were not reached, and a zero count from the loop
    // would then prove nothing.
    if (sound.OpensDuringSetUp() == 0) {
        state.SkipWithError("file opens are not being counted: setting up read no file");
        return;
    }
    if (!sound.Ready()) {
        state.SkipWithError("sound 3 has no buffer: the platform could not set up sound");
        return;
    }
    ModSound::PlaySound(false, 3);  // the platform's first play may set itself up
    const long allocationsBefore = g_allocations.load();
    const long opensBefore = g_opens.load();
    for (auto _ : state)
        ModSound::PlaySound(false, 3);
    // Both differences are taken before state.counters is touched, since adding a counter
    // allocates.
    const long allocations = g_allocations.load() - allocationsBefore;
    const long opens = g_opens.load() - opensBefore;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["file_opens"] = static_cast<double>(opens);
    // These are totals for the whole loop, so a single allocation or open in any iteration fails
    // the run.
    if (allocations != 0 || opens != 0) state.SkipWithError("PlaySound allocated or opened a file");
}
BENCHMARK(BM_PlaySound);

}  // namespace
