// Loading the wave files of a sound set into static buffers.
#include <string>

#include "game/audio/audio_errors.h"
#include "game/audio/mod_sound.h"
#include "game/audio/sound_state.h"
#include "game/log/mod_log.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/format.h"
#include "runtime/paths.h"
#include "runtime/user_folders.h"

namespace ModSound {
namespace {

using ModLog::AddToLog;
using State::SoundBuffers;

constexpr int16_t kWaveFormatPcm = 1;

// The slot of a sound number; a number outside the table is the run-time library's error.
std::shared_ptr<dx7::DirectSoundBuffer>& Slot(int i) {
    if (i < 0 || static_cast<size_t>(i) >= SoundBuffers.size())
        throw rt::RuntimeError(rt::kSubscriptRange);
    return SoundBuffers[static_cast<size_t>(i)];
}

// The wave file of a set sound. The set comes from a level file, so a name that would
// leave the sound folder is treated as a set that does not exist: nothing outside is opened.
std::filesystem::path SetSoundFile(const std::string& set, const std::string& name) {
    // The names in Sound.dat are held to the same rule: a sound file stays in its set.
    if (!rt::IsPlainFileName(set) || !rt::IsPlainFileName(name))
        throw rt::RuntimeError(rt::kFileNotFound);
    return rt::FindDataFile("sound\\" + set + "\\" + name);
}

// Every buffer gets this description and format record afresh: the platform may hand the
// record back describing the file it read.
dx7::DSBUFFERDESC BufferDescription() {
    dx7::DSBUFFERDESC desc{};
    desc.lFlags = dx7::DSBCAPS_STATIC | dx7::DSBCAPS_CTRLFREQUENCY | dx7::DSBCAPS_CTRLPAN |
                  dx7::DSBCAPS_CTRLVOLUME;
    return desc;
}

dx7::WAVEFORMATEX BufferFormat() {
    dx7::WAVEFORMATEX format{};
    format.nFormatTag = kWaveFormatPcm;
    format.nChannels = 1;
    format.lSamplesPerSec = 22050;
    format.nBitsPerSample = 8;
    format.nBlockAlign = 1;
    format.lAvgBytesPerSec = format.nBlockAlign * format.lSamplesPerSec;
    return format;
}

// Empties the slot, then fills it from the file; a failure leaves it empty.
void CreateBuffer(int slot, const std::filesystem::path& file) {
    Slot(slot).reset();
    dx7::DSBUFFERDESC desc = BufferDescription();
    dx7::WAVEFORMATEX format = BufferFormat();
    // Without the DirectSound object there is nothing to make buffers with; the caller's
    // error path reports it like any other failure.
    if (!State::DSound) throw rt::RuntimeError(rt::kObjectNotSet);
    Slot(slot) = State::DSound->CreateSoundBufferFromFile(file, desc, format);
}

}  // namespace

void CreateSoundBuffers() {
    if (State::SoundEnabled != rt::kTrue) return;
    AddToLog("Creating DirectSound Buffers...", true, false);
    try {
        AddToLog("Info: Buffers set to:", true, true);
        AddToLog("      1 Channel (Mono)", true, true);
        AddToLog("      8 Bit", true, true);
        AddToLog("      22Hz", true, true);
        AddToLog("      PCM Format", true, true);

        AddToLog("Creating Buffer 0", true, true);
        CreateBuffer(0, rt::FindDataFile("sound\\gamestart.wav"));
        AddToLog("Buffer Created Successfully", true, true);

        const std::string set = GameState::SoundSet.empty() ? "Dirt" : GameState::SoundSet;
        const int16_t count = ReadSoundList();
        for (int i = 1; i <= count; ++i) {
            AddToLog("Creating Buffer " + rt::Str(i), true, true);
            Slot(i).reset();  // also when the set's name is refused, as for a missing file
            CreateBuffer(i, SetSoundFile(set, State::SoundFileNames[static_cast<size_t>(i)]));
            AddToLog("Buffer Created Successfully", true, true);
        }
        AddToLog("ALL BUFFERS CREATED SUCCESSFULLY", true, true);
    } catch (...) {
        const int32_t number = audio::HandledErrorNumber();
        AddToLog("ERROR: Could not create buffers", true, true);
        AddToLog("DirectSound: " + ModLog::DSoundError(number), true, true);
    }
}

}  // namespace ModSound
