/*
 * Renders each built piece to a recording beside it, one asynchronous task per piece. A task
 * hashes the piece's bytes and leaves early if a recording for that hash, this synthesiser and
 * this rate already opens. RecordPieces waits for all the tasks and then reports their failures in
 * a single exception.
 */
#include "tools/contentbuilder/music_recordings.h"

#include <exception>
#include <future>
#include <iostream>
#include <stdexcept>

#include "game/platform/audio_device.h"
#include "game/platform/fluid_synthesiser.h"
#include "game/platform/midi_file.h"
#include "game/platform/music_recording.h"
#include "runtime/error.h"
#include "runtime/textfile.h"

namespace content {
namespace fs = std::filesystem;
using namespace dx7::detail;
using dx7::MidiSong;
using dx7::ParseMidi;

void RecordPieces(const fs::path& musicFolder, const std::vector<std::string>& pieces) {
    if (!FluidSynthesiser::SoundFontInstalled()) {
        std::cerr << "contentbuilder: no SoundFont at " << FluidSynthesiser::kSoundFont
                  << ": the music is not recorded, and the game synthesises it\n";
        return;
    }
    constexpr int kRate = AudioDevice::kRate;
    // Computed once for all pieces; a different synthesiser identity makes the existing recordings
    // count as stale.
    const uint64_t synthHash = Fnv1a64(FluidSynthesiser::Identity(kRate));
    // Each piece renders on its own thread: a piece takes about a second of a core.
    std::vector<std::future<void>> renders;
    for (const std::string& name : pieces) {
        // The tasks refer to musicFolder and synthHash by reference, which holds because this
        // function does not return before they have finished.
        renders.push_back(std::async(std::launch::async, [&, name] {
            const fs::path piece = musicFolder / name;
            const fs::path recording = RecordingPathFor(piece);
            // The same bytes are hashed and parsed, so the stored hash belongs to exactly what was
            // rendered.
            const std::string bytes = rt::ReadWholeFile(piece);
            const uint64_t pieceHash = Fnv1a64(bytes);
            // Returns from this task only; the other pieces go on.
            if (MusicRecording::Open(recording, pieceHash, synthHash, kRate)) return;
            auto song = std::make_shared<const MidiSong>(
                ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
            const RenderedPiece rendered = RenderPiece(song, kRate);
            rt::WriteFileAtomically(recording,
                                    EncodeRecording(rendered, kRate, pieceHash, synthHash));
        }));
    }
    std::string failures;
    for (size_t i = 0; i < renders.size(); ++i) {
        try {
            // get() rethrows what the task threw. Catching it inside the loop lets the remaining
            // pieces finish, and renders[i] matches pieces[i] because both follow the same order.
            renders[i].get();
        } catch (const std::exception& e) {
            failures += "music/" + pieces[i] + ": cannot be recorded: " + e.what() + "\n";
        }
    }
    if (!failures.empty()) throw std::runtime_error(failures);
}

}  // namespace content
