#pragma once
// A piece rendered once, as the synthesiser plays it from its start, kept beside the piece as
// a WAV file ("title.mid" -> "title.mid.wav") and played back in its place: the same sound
// for a copy of its samples instead of the synthesiser's time. It holds what the synthesiser
// makes at its own rate, half the device's, and is doubled as it plays, as the synthesiser's
// output is: the same sound in half the file. Each recording names the piece
// (a hash of its bytes) and the synthesiser (a hash of its identity) it was made from; one
// that matches neither, or that is not whole, is not used, and the piece is synthesised.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/platform/half_band_upsampler.h"
#include "game/platform/midi_file.h"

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

class MusicRecording {
  public:
    static constexpr int64_t kMaxSeconds = 600;

    // The recording at path, mapped, if it is whole and was made of this piece by this
    // synthesiser for this device rate; otherwise none. Its first two seconds are asked to be
    // read in. Never throws.
    static std::shared_ptr<const MusicRecording> Open(const std::filesystem::path& path,
                                                      uint64_t pieceHash, uint64_t synthHash,
                                                      int deviceRate);
    ~MusicRecording();
    MusicRecording(const MusicRecording&) = delete;
    MusicRecording& operator=(const MusicRecording&) = delete;

    // Its frames at the synthesiser's rate, and how long it lasts in device frames.
    int64_t Frames() const { return frames_; }
    int64_t DeviceFrames() const { return 2 * frames_; }
    // In device frames, as RenderedPiece.
    int64_t EndFrame() const { return endFrame_; }
    int Rate() const { return rate_; }
    // Frames [from, from + count) times gain into left and right; silence past the end.
    void Read(int64_t from, int count, float gain, float* left, float* right) const;
    // The pages of frames [from, to) are not needed soon: they leave the program's memory (the
    // file stays in the system's cache). Those of [to, ahead) are read in the background.
    void Advise(int64_t from, int64_t to, int64_t ahead) const;

  private:
    MusicRecording() = default;

    void* map_ = nullptr;
    size_t mapBytes_ = 0;
    const int16_t* samples_ = nullptr;
    int64_t frames_ = 0;
    int64_t endFrame_ = 0;
    int rate_ = 0;    // the synthesiser's
    float unit_ = 0;  // one step of a sample
};

// Hands a recording out callback by callback, as the performance hands out what the
// synthesiser makes; the audio thread's own.
class RecordingPlayer {
  public:
    void Start(std::shared_ptr<const MusicRecording> recording, int64_t delayFrames);
    void Stop();
    bool Active() const { return recording_ != nullptr; }
    // Adds the next frames times gain to out. Returns true in the callback that hands out the
    // recording's end frame, as the synthesiser reports a piece's end.
    bool MixInto(float* out, int frames, float gain);

  private:
    std::shared_ptr<const MusicRecording> recording_;
    RateDoubler doubler_;
    int64_t delay_ = 0;
    int64_t position_ = 0;  // device frames of the recording handed out
    int64_t read_ = 0;      // the next frame of the recording to double
    int64_t advisedTo_ = 0;
    bool endReported_ = false;
};

}  // namespace dx7::detail
