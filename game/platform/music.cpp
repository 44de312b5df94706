// DirectMusic: segments are parsed standard MIDI files; a performance plays one segment at a
// time on its own FluidSynth synthesiser, mixed into the shared audio device.
#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "game/platform/audio_device.h"
#include "game/platform/dx7.h"
#include "game/platform/factories.h"
#include "game/platform/file_path.h"
#include "game/platform/half_band_upsampler.h"
#include "game/platform/midi_file.h"
#include "game/platform/midi_sequencer.h"
#include "game/platform/music_ahead.h"
#include "runtime/clock.h"
#include "runtime/textfile.h"

namespace dx7::detail {
namespace {

// The General MIDI SoundFont of the timgm6mb-soundfont package, named itself: the default-GM
// links beside it change with whatever else is installed.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr size_t kMaxMidiBytes = 64u << 20;
// Music time runs at 768 ticks per quarter note of 120 beats per minute.
constexpr double kMusicTicksPerMs = 768.0 * 120 / 60000;
// FluidSynth's own gain of 0.2 is very quiet next to the sound effects.
constexpr double kBaseGain = 0.6;
// Four callbacks (93 ms at 1024 frames) a run: on the title piece that cut the audio thread
// from 2.1 % to 1.8 % of a core, and sixteen or sixty-four saved little more.
constexpr int kAheadSteps = 4;

class Segment : public DirectMusicSegment {
  public:
    explicit Segment(std::shared_ptr<const MidiSong> song) : song_(std::move(song)) {}
    void SetStartPoint(int32_t musicTime) override {
        if (musicTime < 0 || musicTime > GetLength())
            Fail(DMUS_E_FAIL, "Start point outside the piece");
        startPoint_ = musicTime;
    }
    int32_t GetLength() override {
        return static_cast<int32_t>(std::min<int64_t>(song_->lengthTicks, INT32_MAX));
    }
    void SetStandardMidiFile() override { standardMidi_ = true; }

    const std::shared_ptr<const MidiSong>& Song() const { return song_; }
    int32_t StartPoint() const { return startPoint_; }

  private:
    std::shared_ptr<const MidiSong> song_;
    int32_t startPoint_ = 0;
    bool standardMidi_ = false;
};

class SegmentState : public DirectMusicSegmentState {
  public:
    explicit SegmentState(uint64_t playId) : id(playId) {}
    const uint64_t id;
};

class Loader : public DirectMusicLoader {
  public:
    std::shared_ptr<DirectMusicSegment> LoadSegment(const std::string& file) override {
        std::filesystem::path path = file;
        if (path.is_relative() && !searchDirectory_.empty()) path = searchDirectory_ / path;
        std::string bytes;
        try {
            bytes = rt::ReadWholeFile(ResolveFile(path.string()), kMaxMidiBytes);
        } catch (const rt::RuntimeError& e) {
            Fail(DMUS_E_FAILEDOPEN, "Cannot open " + file + ": " + e.Description());
        }
        return std::make_shared<Segment>(std::make_shared<const MidiSong>(
            ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
    }
    void SetSearchDirectory(const std::string& folder) override {
        std::string f = folder;
        std::replace(f.begin(), f.end(), '\\', '/');
        searchDirectory_ = ResolveFile(f);
    }

  private:
    std::filesystem::path searchDirectory_;
};

// FluidSynth as the sequencer's synthesiser; used on the audio thread only.
class FluidTarget : public SynthTarget {
  public:
    explicit FluidTarget(fluid_synth_t* synth)
        : synth_(synth),
          left_(kBlock),
          right_(kBlock),
          doubled_(2 * kBlock * AudioDevice::kChannels) {}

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

    // The synthesiser runs at half the device's rate; an odd request leaves one doubled frame
    // over, which starts the next request, so events move by at most one frame (23 us).
    void Render(float* out, int frames) override {
        if (frames > 0 && hasSpare_) {
            out[0] += spare_[0];
            out[1] += spare_[1];
            out += AudioDevice::kChannels;
            --frames;
            hasSpare_ = false;
        }
        while (frames > 0) {
            const int half = std::min((frames + 1) / 2, kBlock);
            fluid_synth_write_float(synth_, half, left_.data(), 0, 1, right_.data(), 0, 1);
            upsampler_.Process(left_.data(), right_.data(), half, doubled_.data());
            const int n = std::min(frames, 2 * half);
            for (int i = 0; i < n * AudioDevice::kChannels; ++i)
                out[i] += doubled_[static_cast<size_t>(i)];
            if (n < 2 * half) {
                spare_ = {doubled_[static_cast<size_t>(2 * n)],
                          doubled_[static_cast<size_t>(2 * n + 1)]};
                hasSpare_ = true;
            }
            out += n * AudioDevice::kChannels;
            frames -= n;
        }
    }

    void AllNotesOff() override { fluid_synth_all_notes_off(synth_, -1); }
    void Reset() override {
        fluid_synth_all_sounds_off(synth_, -1);
        fluid_synth_system_reset(synth_);
    }
    bool Sounding() override { return fluid_synth_get_active_voice_count(synth_) > 0; }

  private:
    static constexpr int kBlock = 1024;
    fluid_synth_t* synth_;
    std::vector<float> left_, right_, doubled_;
    HalfBandUpsampler upsampler_;
    std::array<float, 2> spare_{};
    bool hasSpare_ = false;
};

// FluidSynth reports trouble once per message kind at most a few times: a hostile piece
// must not fill the terminal.
void QuietFluidLog(int level, const char* message, void*) {
    static std::atomic<int> printed{0};
    if (printed.fetch_add(1) < 20)
        std::fprintf(stderr, "fluidsynth: %s: %s\n", level == FLUID_WARN ? "warning" : "error",
                     message);
}

// The main thread gives its orders through a small mailbox under the performance's own
// lock, which the audio thread takes only to collect orders and report an ended piece,
// never while it synthesises: a question such as IsPlaying never waits for the synthesiser.
class Performance : public DirectMusicPerformance, public MusicSource {
  public:
    ~Performance() override {
        // Once removed, the audio thread no longer calls in: the synthesiser can go.
        if (device_) device_->RemoveMusic(this);
        target_.reset();
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    void Init(DirectSound*, QWidget*) override {
        if (device_) return;
        if (!std::filesystem::exists(kSoundFont)) {
            Fail(DMUS_E_DRIVER_FAILED, std::string("The SoundFont is missing: ") + kSoundFont);
        }
        device_ = AudioDevice::Acquire();
        startMs_ = rt::CurrentClock().Milliseconds();
        sequencer_.emplace(device_->Rate());
        device_->AddMusic(this);
    }

    void SetPort(int32_t portIndex, int32_t channelGroups) override {
        RequireInit();
        // One port exists, the synthesiser; channel groups beyond its 16 channels share them.
        if (portIndex != -1 && portIndex != 0) Fail(DMUS_E_CANNOT_OPEN_PORT, "No such port");
        if (channelGroups < 1 || channelGroups > 1000)
            Fail(DMUS_E_FAIL, "Channel groups out of range");
    }

    // Instruments come from the SoundFont, which is always at hand.
    void SetMasterAutoDownload(bool) override { RequireInit(); }

    void SetMasterVolume(int32_t volume) override {
        RequireInit();
        std::lock_guard guard(lock_);
        gain_ = std::pow(10.0, std::clamp(volume, -10000, 2000) / 2000.0);
        gainChanged_ = true;
    }

    int32_t GetMusicTime() override {
        RequireInit();
        const int64_t ms = rt::CurrentClock().Milliseconds() - startMs_;
        return static_cast<int32_t>(
            std::min<double>(static_cast<double>(ms) * kMusicTicksPerMs, INT32_MAX));
    }

    double GetTempo(int32_t musicTime) override {
        RequireInit();
        std::lock_guard guard(lock_);
        if (!current_ || musicTime < current_->startMusicTime) return 120;
        return current_->song->TempoAt(current_->startTick +
                                       (musicTime - current_->startMusicTime));
    }

    std::shared_ptr<DirectMusicSegmentState> PlaySegment(DirectMusicSegment& segment, int32_t,
                                                         int32_t startTime) override {
        RequireInit();
        auto* ours = dynamic_cast<Segment*>(&segment);
        if (!ours) Fail(DMUS_E_FAIL, "Not a segment of this loader");
        EnsureSynth();
        const int32_t now = GetMusicTime();
        std::lock_guard guard(lock_);
        Current c;
        c.song = ours->Song();
        c.segment = ours;
        c.id = ++lastId_;
        c.startTick = ours->StartPoint();
        c.startMusicTime = std::max(now, startTime);
        current_ = c;
        const double delayMs = std::max(0, startTime - now) / kMusicTicksPerMs;
        order_ = Order{true, c.song, c.startTick,
                       static_cast<int64_t>(delayMs * device_->Rate() / 1000), c.id};
        return std::make_shared<SegmentState>(lastId_);
    }

    void Stop(DirectMusicSegment* segment, DirectMusicSegmentState* state, int32_t,
              int32_t) override {
        RequireInit();
        std::lock_guard guard(lock_);
        if (!Matches(segment, state)) return;
        current_.reset();
        order_ = Order{};
    }

    bool IsPlaying(DirectMusicSegment* segment, DirectMusicSegmentState* state) override {
        RequireInit();
        std::lock_guard guard(lock_);
        return Matches(segment, state) && endedId_ != current_->id;
    }

    void SetPaused(bool paused) override {
        RequireInit();
        std::lock_guard guard(lock_);
        paused_ = paused;
    }

    // Audio thread: collects the orders, then synthesises without the lock.
    void MixInto(float* out, int frames) override {
        std::optional<Order> order;
        std::optional<double> gain;
        {
            std::lock_guard guard(lock_);
            if (!target_ || paused_) return;
            order.swap(order_);
            if (gainChanged_) gain = gain_;
            gainChanged_ = false;
        }
        if (gain) fluid_synth_set_gain(synth_, static_cast<float>(kBaseGain * *gain));
        if (order) {
            ahead_.Clear();
            if (order->start) {
                sequencer_->Start(*target_, order->song, order->startTick, order->delayFrames);
                playingId_ = order->id;
            } else {
                sequencer_->Stop(*target_);
                playingId_ = 0;
            }
        }
        if (ahead_.MixInto(*sequencer_, *target_, out, frames)) {
            std::lock_guard guard(lock_);
            endedId_ = playingId_;
        }
    }

  private:
    // What the main thread last started, for its questions.
    struct Current {
        std::shared_ptr<const MidiSong> song;
        const Segment* segment = nullptr;
        uint64_t id = 0;
        int64_t startTick = 0;
        int32_t startMusicTime = 0;
    };
    // An order for the audio thread: start a piece, or stop (start false).
    struct Order {
        bool start = false;
        std::shared_ptr<const MidiSong> song;
        int64_t startTick = 0;
        int64_t delayFrames = 0;
        uint64_t id = 0;
    };

    void RequireInit() const {
        if (!device_) Fail(DMUS_E_NOT_INIT, "The performance is not initialised");
    }

    void EnsureSynth() {
        if (synth_) return;
        static std::once_flag quiet;
        std::call_once(quiet, [] {
            fluid_set_log_function(FLUID_ERR, QuietFluidLog, nullptr);
            fluid_set_log_function(FLUID_WARN, QuietFluidLog, nullptr);
        });
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", device_->Rate() / 2.0);
        {
            std::lock_guard guard(lock_);
            fluid_settings_setnum(settings_, "synth.gain", kBaseGain * gain_);
        }
        fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        // Measured on the game's pieces: reverb (they ask for it), chorus (some of the
        // SoundFont's instruments send to it) and fourth-order interpolation each change what
        // is heard, and leaving any out saved little time. Synthesis runs at half the device's
        // rate (FluidTarget doubles it): what that drops lies 36-48 dB under the pieces' total,
        // and it saves a third or more of the music's cost. The pieces
        // never sound more than 53 voices, so 64 are kept instead of 256 (the same samples,
        // 2 MB less), and only the instruments a piece selects are loaded (8 MB less).
        fluid_settings_setint(settings_, "synth.polyphony", 64);
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        synth_ = new_fluid_synth(settings_);
        if (!synth_ || fluid_synth_sfload(synth_, kSoundFont, 1) == FLUID_FAILED) {
            if (synth_) delete_fluid_synth(synth_);
            synth_ = nullptr;
            delete_fluid_settings(settings_);
            settings_ = nullptr;
            Fail(DMUS_E_DRIVER_FAILED, "The synthesiser could not load its SoundFont");
        }
        std::lock_guard guard(lock_);
        target_ = std::make_unique<FluidTarget>(synth_);
    }

    bool Matches(DirectMusicSegment* segment, DirectMusicSegmentState* state) const {
        if (!current_) return false;
        if (segment && segment != current_->segment) return false;
        const auto* s = dynamic_cast<SegmentState*>(state);
        return !state || (s && s->id == current_->id);
    }

    std::shared_ptr<AudioDevice> device_;
    int64_t startMs_ = 0;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;

    // Guarded by lock_.
    std::mutex lock_;
    std::unique_ptr<FluidTarget> target_;
    double gain_ = 1.0;
    bool gainChanged_ = false;
    bool paused_ = false;
    std::optional<Current> current_;
    std::optional<Order> order_;
    uint64_t endedId_ = 0;
    uint64_t lastId_ = 0;

    // The audio thread's own.
    std::optional<MidiSequencer> sequencer_;
    // A volume change is heard from the next run, at most kAheadSteps callbacks later.
    MusicAhead ahead_{kAheadSteps};
    uint64_t playingId_ = 0;
};

}  // namespace

std::shared_ptr<DirectMusicLoader> MakeMusicLoader() {
    return std::make_shared<Loader>();
}
std::shared_ptr<DirectMusicPerformance> MakeMusicPerformance() {
    return std::make_shared<Performance>();
}

}  // namespace dx7::detail
