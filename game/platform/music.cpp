// DirectMusic: segments are parsed standard MIDI files; a performance plays one segment at a
// time on its own FluidSynth synthesiser, mixed into the shared audio device.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "game/platform/audio_device.h"
#include "game/platform/dx7.h"
#include "game/platform/factories.h"
#include "game/platform/file_path.h"
#include "game/platform/fluid_synthesiser.h"
#include "game/platform/midi_file.h"
#include "game/platform/midi_sequencer.h"
#include "game/platform/music_ahead.h"
#include "game/platform/music_recording.h"
#include "runtime/clock.h"
#include "runtime/textfile.h"

namespace dx7::detail {
namespace {

// The pieces of the content are a few KB each; 16 MB is room for any real one, and what a
// parsed piece takes stays bounded with it.
constexpr size_t kMaxMidiBytes = 16u << 20;
// Music time runs at 768 ticks per quarter note of 120 beats per minute.
constexpr double kMusicTicksPerMs = 768.0 * 120 / 60000;
// Four steps (93 ms of 1024 frames) a run: on the title piece that cut the audio thread
// from 2.1 % to 1.8 % of a core, and sixteen or sixty-four saved little more.
constexpr int kAheadSteps = 4;

class Segment : public DirectMusicSegment {
  public:
    Segment(std::shared_ptr<const MidiSong> song, std::filesystem::path file, uint64_t hash)
        : song_(std::move(song)), file_(std::move(file)), hash_(hash) {}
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

    // The piece's recording for this rate, looked for once; none when there is no usable one
    // or it was given up.
    std::shared_ptr<const MusicRecording> Recording(int rate) {
        if (recordingRate_ != rate) {
            recordingRate_ = rate;
            refusal_ = RecordingFault::kNone;
            recording_ =
                MusicRecording::Open(RecordingPathFor(file_), hash_,
                                     Fnv1a64(FluidSynthesiser::Identity(rate)), rate, &refusal_);
        }
        if (recording_ && recording_->GivenUp() != RecordingFault::kNone) return nullptr;
        return recording_;
    }

    std::string TakeNotice() override {
        const std::string name = RecordingPathFor(file_).string();
        if (refusal_ != RecordingFault::kNone) {
            const RecordingFault fault = std::exchange(refusal_, RecordingFault::kNone);
            return "The recording " + name + " is not played: " + Describe(fault);
        }
        if (recording_ && !givenUpTold_ && recording_->GivenUp() != RecordingFault::kNone) {
            givenUpTold_ = true;
            return "The recording " + name + " stopped playing: " + Describe(recording_->GivenUp());
        }
        return {};
    }

  private:
    std::shared_ptr<const MidiSong> song_;
    std::filesystem::path file_;
    uint64_t hash_;
    std::shared_ptr<const MusicRecording> recording_;
    RecordingFault refusal_ = RecordingFault::kNone;  // not yet told
    bool givenUpTold_ = false;
    int recordingRate_ = 0;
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
        std::filesystem::path resolved;
        try {
            resolved = ResolveFile(path.string());
            bytes = rt::ReadWholeFile(resolved, kMaxMidiBytes);
        } catch (const rt::RuntimeError& e) {
            // A missing file says no more than its number; a refused one says why.
            if (e.Description() == rt::RuntimeError(e.Number()).Description())
                throw rt::RuntimeError(DMUS_E_FAILEDOPEN);
            Fail(DMUS_E_FAILEDOPEN, e.Description());
        }
        return std::make_shared<Segment>(
            std::make_shared<const MidiSong>(
                ParseMidi(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())),
            resolved, Fnv1a64(bytes));
    }
    void SetSearchDirectory(const std::string& folder) override {
        std::string f = folder;
        std::replace(f.begin(), f.end(), '\\', '/');
        searchDirectory_ = ResolveFile(f);
    }

  private:
    std::filesystem::path searchDirectory_;
};

// The main thread gives its orders through a small mailbox under the performance's own
// lock, which the audio thread takes only to collect orders and report an ended piece,
// never while it synthesises: a question such as IsPlaying never waits for the synthesiser.
class Performance : public DirectMusicPerformance, public MusicSource {
  public:
    ~Performance() override {
        // Once removed, the audio thread no longer calls in: the synthesiser can go.
        if (device_) device_->RemoveMusic(this);
    }

    void Init(DirectSound*, QWidget*) override {
        if (device_) return;
        if (!FluidSynthesiser::SoundFontInstalled()) {
            Fail(DMUS_E_DRIVER_FAILED,
                 std::string("The SoundFont is missing: ") + FluidSynthesiser::kSoundFont);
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
        // A piece played from its start comes from its recording when it has one; the
        // synthesiser is made only for a piece that has none.
        std::shared_ptr<const MusicRecording> recording;
        if (ours->StartPoint() == 0) recording = ours->Recording(device_->Rate());
        if (!recording) EnsureSynth();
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
        Order order;
        order.start = true;
        order.song = c.song;
        order.startTick = c.startTick;
        order.delayFrames = static_cast<int64_t>(delayMs * device_->Rate() / 1000);
        order.id = c.id;
        order.recording = std::move(recording);
        order_ = std::move(order);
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
        float gain;
        SynthTarget* target;
        {
            std::lock_guard guard(lock_);
            if (paused_) return;
            order.swap(order_);
            gain = static_cast<float>(gain_);
            target = synth_ ? &synth_->Target() : nullptr;
        }
        if (order) {
            ahead_.Clear();
            recorded_.Stop();
            // Whatever the synthesiser still sounds stops with the piece it belongs to.
            if (target && (!order->start || order->recording)) sequencer_->Stop(*target);
            playingId_ = order->start ? order->id : 0;
            playingSong_ = order->song;
            if (order->recording)
                recorded_.Start(std::move(order->recording), order->delayFrames);
            else if (order->start && target)
                sequencer_->Start(*target, order->song, order->startTick, order->delayFrames);
        }
        bool ended = false;
        if (recorded_.Active()) {
            ended = recorded_.MixInto(out, frames, gain);
            if (recorded_.Fault() != RecordingFault::kNone && !recorded_.EndReported())
                GoOnSynthesised(target);
        } else if (target)
            ended = ahead_.MixInto(*sequencer_, *target, out, frames, gain);
        if (ended) {
            std::lock_guard guard(lock_);
            endedId_ = playingId_;
        }
    }

    void KeepUp() override {
        if (!device_) return;
        {
            std::lock_guard guard(lock_);
            if (!resume_ || !current_ || current_->id != resume_->id || order_) {
                resume_.reset();
                return;
            }
        }
        EnsureSynth();
        std::lock_guard guard(lock_);
        // A stop or a new piece while the synthesiser was made stands.
        if (!resume_ || !current_ || current_->id != resume_->id || order_) return;
        Order order;
        order.start = true;
        order.song = current_->song;
        order.startTick = resume_->tick;
        order.id = resume_->id;
        order_ = std::move(order);
        resume_.reset();
    }

  private:
    // Audio thread: the recording was given up before the piece's end. The synthesiser takes
    // over from the same moment; without one, the main thread makes it at its next KeepUp.
    void GoOnSynthesised(SynthTarget* target) {
        const int64_t tick = static_cast<int64_t>(static_cast<double>(recorded_.Position()) *
                                                  1000.0 / device_->Rate() * kMusicTicksPerMs);
        if (target && playingSong_) {
            sequencer_->Start(*target, playingSong_, tick, 0);
            return;
        }
        std::lock_guard guard(lock_);
        resume_ = Resume{playingId_, tick};
    }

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
        std::shared_ptr<const MusicRecording> recording;  // played instead of the synthesiser
    };

    void RequireInit() const {
        if (!device_) Fail(DMUS_E_NOT_INIT, "The performance is not initialised");
    }

    void EnsureSynth() {
        if (synth_) return;
        auto synth = std::make_unique<FluidSynthesiser>(device_->Rate());
        std::lock_guard guard(lock_);
        synth_ = std::move(synth);
    }

    bool Matches(DirectMusicSegment* segment, DirectMusicSegmentState* state) const {
        if (!current_) return false;
        if (segment && segment != current_->segment) return false;
        const auto* s = dynamic_cast<SegmentState*>(state);
        return !state || (s && s->id == current_->id);
    }

    std::shared_ptr<AudioDevice> device_;
    int64_t startMs_ = 0;

    // Guarded by lock_; the audio thread uses the synthesiser without it, and it is made once.
    std::mutex lock_;
    std::unique_ptr<FluidSynthesiser> synth_;
    double gain_ = 1.0;
    bool paused_ = false;
    std::optional<Current> current_;
    std::optional<Order> order_;
    // A piece to go on synthesised, from a tick, once the synthesiser is made.
    struct Resume {
        uint64_t id = 0;
        int64_t tick = 0;
    };
    std::optional<Resume> resume_;
    uint64_t endedId_ = 0;
    uint64_t lastId_ = 0;

    // The audio thread's own.
    std::optional<MidiSequencer> sequencer_;
    MusicAhead ahead_{kAheadSteps};
    RecordingPlayer recorded_;
    std::shared_ptr<const MidiSong> playingSong_;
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
