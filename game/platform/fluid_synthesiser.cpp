#include "game/platform/fluid_synthesiser.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "game/platform/audio_device.h"
#include "game/platform/dx7.h"
#include "game/platform/half_band_upsampler.h"

namespace dx7::detail {
namespace {

// The pieces never sound more than 53 voices, so 64 are kept instead of 256 (the same
// samples, 2 MB less).
constexpr int kPolyphony = 64;

// FluidSynth reports trouble once per message kind at most a few times: a hostile piece
// must not fill the terminal.
void QuietFluidLog(int level, const char* message, void*) {
    static std::atomic<int> printed{0};
    if (printed.fetch_add(1) < 20)
        std::fprintf(stderr, "fluidsynth: %s: %s\n", level == FLUID_WARN ? "warning" : "error",
                     message);
}

// FluidSynth as the sequencer's synthesiser.
class FluidTarget : public SynthTarget {
  public:
    explicit FluidTarget(int deviceRate) {
        static std::once_flag quiet;
        std::call_once(quiet, [] {
            fluid_set_log_function(FLUID_ERR, QuietFluidLog, nullptr);
            fluid_set_log_function(FLUID_WARN, QuietFluidLog, nullptr);
        });
        // FluidSynth sets up its shared tables in the first synthesiser it makes, unguarded:
        // one made meanwhile on another thread could synthesise from half-made tables (seen
        // as a render that differed now and then). Synthesisers are made one at a time.
        static std::mutex making;
        std::lock_guard guard(making);
        settings_ = new_fluid_settings();
        if (!settings_) Fail(DMUS_E_DRIVER_FAILED, "The synthesiser could not be set up");
        fluid_settings_setnum(settings_, "synth.sample-rate", deviceRate / 2.0);
        fluid_settings_setnum(settings_, "synth.gain", FluidSynthesiser::kGain);
        fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        // Measured on the game's pieces: reverb (they ask for it), chorus (some of the
        // SoundFont's instruments send to it) and fourth-order interpolation each change what
        // is heard, and leaving any out saved little time. Synthesis runs at half the device's
        // rate (Render doubles it): what that drops lies 36-48 dB under the pieces' total,
        // and it saves a third or more of the music's cost. Only the instruments a piece
        // selects are loaded (8 MB less).
        fluid_settings_setint(settings_, "synth.polyphony", kPolyphony);
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        synth_ = new_fluid_synth(settings_);
        if (!synth_ ||
            fluid_synth_sfload(synth_, FluidSynthesiser::kSoundFont, 1) == FLUID_FAILED) {
            Free();
            Fail(DMUS_E_DRIVER_FAILED, "The synthesiser could not load its SoundFont");
        }
    }
    ~FluidTarget() override { Free(); }
    FluidTarget(const FluidTarget&) = delete;
    FluidTarget& operator=(const FluidTarget&) = delete;

    void Send(const MidiSong& song, const MidiEvent& e) override {
        const int ch = e.status & 0x0F;
        switch (e.status & 0xF0) {
            case 0x80:
                fluid_synth_noteoff(synth_, ch, e.data1);
                break;
            case 0x90:
                fluid_synth_noteon(synth_, ch, e.data1, e.data2);
                break;
            case 0xA0:
                fluid_synth_key_pressure(synth_, ch, e.data1, e.data2);
                break;
            case 0xB0:
                fluid_synth_cc(synth_, ch, e.data1, e.data2);
                break;
            case 0xC0:
                fluid_synth_program_change(synth_, ch, e.data1);
                break;
            case 0xD0:
                fluid_synth_channel_pressure(synth_, ch, e.data1);
                break;
            case 0xE0:
                fluid_synth_pitch_bend(synth_, ch, e.data1 | (e.data2 << 7));
                break;
            case 0xF0:
                fluid_synth_sysex(synth_,
                                  reinterpret_cast<const char*>(song.sysex.data() + e.sysexOffset),
                                  static_cast<int>(e.sysexLength), nullptr, nullptr, nullptr, 0);
                break;
            default:
                break;
        }
    }

    // The synthesiser runs at half the device's rate; events move by at most one frame
    // (23 us) where a request ends on an odd frame.
    void Render(float* out, int frames) override {
        doubler_.Render(out, frames, [this](float* left, float* right, int n) {
            fluid_synth_write_float(synth_, n, left, 0, 1, right, 0, 1);
            if (tap_)
                for (int i = 0; i < n; ++i)
                    tap_->insert(tap_->end(), {left[i], right[i]});
        });
    }

    void SetTap(std::vector<float>* tap) { tap_ = tap; }

    void AllNotesOff() override { fluid_synth_all_notes_off(synth_, -1); }
    void Reset() override {
        fluid_synth_all_sounds_off(synth_, -1);
        fluid_synth_system_reset(synth_);
    }
    bool Sounding() override { return fluid_synth_get_active_voice_count(synth_) > 0; }

  private:
    void Free() {
        if (synth_) delete_fluid_synth(synth_);
        synth_ = nullptr;
        if (settings_) delete_fluid_settings(settings_);
        settings_ = nullptr;
    }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    RateDoubler doubler_;
    std::vector<float>* tap_ = nullptr;
};

}  // namespace

FluidSynthesiser::FluidSynthesiser(int deviceRate) {
    if (!SoundFontInstalled())
        Fail(DMUS_E_DRIVER_FAILED, std::string("The SoundFont is missing: ") + kSoundFont);
    target_ = std::make_unique<FluidTarget>(deviceRate);
}

void FluidSynthesiser::TapHalfRate(std::vector<float>* frames) {
    static_cast<FluidTarget&>(*target_).SetTap(frames);
}

bool FluidSynthesiser::SoundFontInstalled() {
    struct stat st {};
    return ::stat(kSoundFont, &st) == 0 && S_ISREG(st.st_mode);
}

std::string FluidSynthesiser::Identity(int deviceRate) {
    // The SoundFont as the package installed it: its size and time change with any update.
    struct stat st {};
    if (::stat(kSoundFont, &st) != 0) return {};
    // Bump the last field whenever Render, the upsampler or a setting above changes.
    return std::string("fluidsynth ") + fluid_version_str() + "; " + kSoundFont + " " +
           std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + "; rate " + std::to_string(deviceRate) + "; gain " +
           std::to_string(static_cast<int>(kGain * 1000)) + "/1000; polyphony " +
           std::to_string(kPolyphony) + "; renderer 3";
}

}  // namespace dx7::detail
