// "Sound.dat": line 1 the count N, lines 2..N+1 one wave file name each; later lines ignored.
#include <filesystem>

#include "game/audio/mod_sound.h"
#include "game/audio/sound_state.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace ModSound {

namespace {

// A name longer than a path may be names no file: it is refused before it is read in whole.
constexpr size_t kMaxSoundName = 4096;

int16_t ReadNames(const std::filesystem::path& path) {
    rt::FileLineReader file(path, kMaxSoundName);
    const int16_t count = rt::RoundToInt16(rt::LeadingNumber(file.ReadLine()));
    // A table of indices 0..-1 cannot be made.
    if (count < 0) throw rt::RuntimeError(rt::kSubscriptRange);
    // The table is replaced before the names are read, so a short file leaves it part filled.
    State::SoundFileNames.assign(static_cast<size_t>(count) + 1, std::string());
    for (int i = 1; i <= count; ++i)
        State::SoundFileNames[static_cast<size_t>(i)] = file.ReadLine();
    return count;
}

}  // namespace

int16_t ReadSoundList() {
    const std::filesystem::path path = rt::FindDataFile("Sound.dat");
    try {
        return ReadNames(path);
    } catch (const rt::RuntimeError& e) {
        // A refused line says which, and in which file; a short list only what it is.
        if (e.Description() == rt::RuntimeError(e.Number()).Description()) throw;
        throw rt::RuntimeError(e.Number(), path.string() + ": " + e.Description());
    }
}

}  // namespace ModSound
