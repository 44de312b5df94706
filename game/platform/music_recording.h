#pragma once
// A piece rendered once, as the synthesiser plays it from its start, kept beside the piece as
// a WAV file ("title.mid" -> "title.mid.wav") and played back in its place: the same sound
// for a copy of its samples instead of the synthesiser's time. It holds what the synthesiser
// makes at its own rate, half the device's, and is doubled as it plays, as the synthesiser's
// output is: the same sound in half the file. Each recording names the piece
// (a hash of its bytes) and the synthesiser (a hash of its identity) it was made from, and
// holds a checksum of each block of its samples; one that matches neither, or that is not
// whole, is not used, and the piece is synthesised. It is read, never mapped: a file cut or
// overwritten while it plays is a failed read, never a fault of the program.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/platform/half_band_upsampler.h"
#include "game/platform/midi_file.h"
#include "runtime/textfile.h"

namespace dx7::detail {

uint64_t Fnv1a64(std::string_view bytes);

// The file beside a piece that holds its recording.
std::filesystem::path RecordingPathFor(const std::filesystem::path& piece);

// What one render of a piece made: interleaved stereo frames at the synthesiser's rate, half
// the device's, and how many device frames had been handed out when the piece's end was
// reported (its last tick falls in that callback). The frames go on to the end of the last
// sounding note.
struct RenderedPiece {
    std::vector<float> frames;
    int64_t endFrame = 0;
};

// Plays the piece from its start on a fresh synthesiser, callback by callback of stepFrames,
// as the game's performance would. Throws DMUS_E_DRIVER_FAILED without a synthesiser, and
// DMUS_E_FAIL for a piece longer than kMaxSeconds.
RenderedPiece RenderPiece(std::shared_ptr<const MidiSong> song, int deviceRate,
                          int stepFrames = 1024);

// The recording's file: 16-bit stereo WAV at half deviceRate, with a chunk of its own naming
// what it was made from.
std::string EncodeRecording(const RenderedPiece& piece, int deviceRate, uint64_t pieceHash,
                            uint64_t synthHash);

// Why a recording is not used, or stopped being used while it played.
enum class RecordingFault {
    kNone,
    kNotRegular,  // a folder, FIFO or device
    kUnreadable,  // it cannot be opened or read
    kNotOurs,     // not a recording of this game's layout, or a damaged header
    kOtherPiece,  // made of other bytes, by another synthesiser or for another rate
    kEndsEarly,   // shorter than its header says
    kChanged,     // its size or time changed after it was opened
    kFailsCheck,  // a block's samples do not match its checksum
};
// The reason as the log gives it, after "...: " ("it ends early").
const char* Describe(RecordingFault fault);

class MusicRecording {
  public:
    static constexpr int64_t kMaxSeconds = 600;
    // Frames at the synthesiser's rate per checked block (16 KB, 0.19 s).
    static constexpr int64_t kBlockFrames = 4096;
    // Blocks read and checked when the recording is opened, before the audio thread needs
    // them: the first 2.2 s.
    static constexpr int64_t kHeadBlocks = 12;

    // The recording at path, if it is whole and was made of this piece by this synthesiser
    // for this device rate, its first blocks read and checked; otherwise none, and why in
    // *why (kNone when there is no file at all). Never throws.
    static std::shared_ptr<const MusicRecording> Open(const std::filesystem::path& path,
                                                      uint64_t pieceHash, uint64_t synthHash,
                                                      int deviceRate,
                                                      RecordingFault* why = nullptr);
    MusicRecording(const MusicRecording&) = delete;
    MusicRecording& operator=(const MusicRecording&) = delete;

    // Its frames at the synthesiser's rate, and how long it lasts in device frames.
    int64_t Frames() const { return frames_; }
    int64_t DeviceFrames() const { return 2 * frames_; }
    // In device frames, as RenderedPiece.
    int64_t EndFrame() const { return endFrame_; }
    int Rate() const { return rate_; }
    int64_t Blocks() const { return static_cast<int64_t>(checksums_.size()); }
    int FramesIn(int64_t block) const;
    // One step of a sample.
    float Unit() const { return unit_; }

    // The samples of block, read into `into` (kBlockFrames stereo frames) and checked, or why
    // not. A block of the head is copied from memory. Safe on any thread; no allocation.
    RecordingFault ReadBlock(int64_t block, int16_t* into) const;
    // Asks the system to read blocks [from, to) into its cache, without waiting.
    void ReadAhead(int64_t from, int64_t to) const;

    // Once given up, the recording is not played again; the first fault is kept.
    void GiveUp(RecordingFault fault) const;
    RecordingFault GivenUp() const { return givenUp_.load(std::memory_order_acquire); }

  private:
    MusicRecording() = default;

    rt::FileHandle file_;
    int64_t fileBytes_ = 0;
    int64_t mtimeNs_ = 0;
    int64_t dataOffset_ = 0;
    std::vector<uint64_t> checksums_;
    std::vector<int16_t> head_;  // the first kHeadBlocks blocks, checked
    int64_t frames_ = 0;
    int64_t endFrame_ = 0;
    int rate_ = 0;    // the synthesiser's
    float unit_ = 0;  // one step of a sample
    mutable std::atomic<RecordingFault> givenUp_{RecordingFault::kNone};
};

// Hands a recording out callback by callback, as the performance hands out what the
// synthesiser makes; the audio thread's own. Blocks are read and checked as they are
// needed, one block ahead, into storage made once with the player; the system is asked to
// read a second further ahead into its cache. A block that cannot be read or fails its
// check ends the recording at that block's start: what came before plays out.
class RecordingPlayer {
  public:
    RecordingPlayer();
    void Start(std::shared_ptr<const MusicRecording> recording, int64_t delayFrames);
    void Stop();
    bool Active() const { return recording_ != nullptr; }
    // Adds the next frames times gain to out. Returns true in the callback that hands out the
    // recording's end frame, as the synthesiser reports a piece's end.
    bool MixInto(float* out, int frames, float gain);
    // After MixInto: the fault that stopped the recording in that callback (kNone if it
    // played on or ended whole), and how many of its device frames had been handed out.
    RecordingFault Fault() const { return fault_; }
    int64_t Position() const { return position_; }
    bool EndReported() const { return endReported_; }

  private:
    static constexpr int64_t kRingBlocks = 4;

    // Makes sure frames [read_, upTo) are at hand, reading the blocks they need; the
    // recording's usable end moves to the first block that fails.
    void Fetch(int64_t upTo);
    void Read(int count, float gain, float* left, float* right);

    std::shared_ptr<const MusicRecording> recording_;
    RateDoubler doubler_;
    std::vector<int16_t> ring_;  // kRingBlocks blocks, slot = block % kRingBlocks
    int64_t fetched_ = 0;        // blocks [0, fetched_) have been read and checked
    int64_t usableFrames_ = 0;   // at the synthesiser's rate
    RecordingFault failure_ = RecordingFault::kNone;  // what ended usableFrames_ early
    RecordingFault fault_ = RecordingFault::kNone;
    int64_t delay_ = 0;
    int64_t position_ = 0;  // device frames of the recording handed out
    int64_t read_ = 0;      // the next frame of the recording to double
    bool endReported_ = false;
};

}  // namespace dx7::detail
