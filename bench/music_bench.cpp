// One audio callback of music (1,024 frames) of the title piece: synthesised as the game did
// before recordings, and played back from the piece's recording, each against a plain copy of
// the callback's frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/audio_device.h"
#include "game/platform/fluid_synthesiser.h"
#include "game/platform/midi_sequencer.h"
#include "game/platform/music_ahead.h"
#include "game/platform/music_recording.h"
#include "runtime/textfile.h"

namespace {

using namespace dx7::detail;

// Times a music callback produced in two ways and reports each as a multiple of a memcpy of the
// same stereo frames and as a share of one core. RunAgainstCopy measures the copy first, then runs
// the callback it is given on a cleared buffer. One benchmark drives a synthesiser through a
// sequencer, the other plays a stored recording; both start the piece again when it ends, so the
// loop does not go on timing silence.
constexpr int kRate = AudioDevice::kRate;
constexpr int kFrames = 1024;
const std::filesystem::path kPiece = std::filesystem::path(ZV_BENCH_BIN) / "music" / "title.mid";

// Mean time over 20,000 copies of 1024 * 2 floats, 8,192 bytes each. ClobberMemory stops the
// compiler from dropping copies whose result is not read.
double CopyNs() {
    std::vector<float> a(kFrames * 2, 0.5f), b(kFrames * 2);
    const auto start = std::chrono::steady_clock::now();
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
               .count() /
           n;
}

template <typename F>
void RunAgainstCopy(benchmark::State& state, F callback) {
    const double copy = CopyNs();
    std::vector<float> out(kFrames * 2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The callbacks mix into the buffer, so it starts from silence each time; this clearing is
        // part of the measured time.
        std::fill(out.begin(), out.end(), 0.0f);
        callback(out.data());
        benchmark::ClobberMemory();
    }
    // Mean nanoseconds per callback. For example, 232,000 ns at 43 callbacks a second is about 1%
    // of a core.
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    state.counters["ratio"] = ns / copy;
    // What one core spends on music, at 43 callbacks a second.
    state.counters["core_%"] = ns * kRate / kFrames / 1e9 * 100;
}

std::string PieceBytes() {
    return rt::ReadWholeFile(kPiece);
}

void BM_MusicCallbackSynthesised(benchmark::State& state) {
    const std::string bytes = PieceBytes();
    auto song = std::make_shared<const dx7::MidiSong>(
        dx7::ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    FluidSynthesiser synth(kRate);
    MidiSequencer sequencer(kRate);
    MusicAhead ahead(4);
    sequencer.Start(synth.Target(), song, 0, 0);
    RunAgainstCopy(state, [&](float* out) {
        if (ahead.MixInto(sequencer, synth.Target(), out, kFrames))
            sequencer.Start(synth.Target(), song, 0, 0);  // as the game restarts it
    });
}
BENCHMARK(BM_MusicCallbackSynthesised)->MinTime(2.0);

void BM_MusicCallbackFromRecording(benchmark::State& state) {
    // The recording is looked up with hashes of the piece's bytes and of the synthesiser's
    // identity at this rate, so both must be computed from the same inputs as when it was made.
    const auto recording = MusicRecording::Open(RecordingPathFor(kPiece), Fnv1a64(PieceBytes()),
                                                Fnv1a64(FluidSynthesiser::Identity(kRate)), kRate);
    if (!recording) {
        state.SkipWithError("the title piece has no recording: build the content first");
        return;
    }
    RecordingPlayer player;
    player.Start(recording, 0);
    RunAgainstCopy(state, [&](float* out) {
        // Restarts on either sign of the end: MixInto returning true, or a player no longer
        // active.
        if (player.MixInto(out, kFrames, 1.0f) || !player.Active()) player.Start(recording, 0);
    });
}
BENCHMARK(BM_MusicCallbackFromRecording)->MinTime(2.0);

}  // namespace
