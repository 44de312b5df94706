/*
 * Renders a piece to samples without a device, packs them as a WAV file, and later maps that file
 * and plays it back. RenderPiece steps a sequencer and synthesiser as a callback would and keeps
 * the half-rate output; EncodeRecording scales it to 16 bits behind a header; Open rebuilds that
 * header from the caller's hashes and rate and refuses a file that differs. RecordingPlayer shares
 * ownership of the mapping, counts device frames and half-rate frames separately, and has pages
 * read and dropped as it goes. MixInto does nothing until Start has given it a recording.
 */
#include "game/platform/music_recording.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/platform/dx7.h"
#include "game/platform/fluid_synthesiser.h"
#include "game/platform/midi_sequencer.h"
#include "game/platform/music_ahead.h"

namespace dx7::detail {
namespace {

constexpr int kChannels = 2;
// RIFF head 12, fmt chunk 8 + 16, zvmr chunk 8 + 32, data chunk head 8: 84 bytes. Open finds its
// fields by counting back from this total, so it must change together with Header.
constexpr size_t kHeaderBytes = 12 + 8 + 16 + 8 + 32 + 8;
constexpr size_t kFrameBytes = 2 * kChannels;
// Notes still sounding after the piece's end are recorded for at most this long; the game
// restarts a piece within a second or two of its end.
constexpr int64_t kMaxTailSeconds = 30;

void PutU16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(std::string& s, uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}
void PutU64(std::string& s, uint64_t v) {
    PutU32(s, static_cast<uint32_t>(v));
    PutU32(s, static_cast<uint32_t>(v >> 32));
}
uint32_t U32(const uint8_t* p) {
    // The top byte is widened before its shift: as an int, 0x80 or more would land in the sign
    // bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const uint8_t* p) {
    return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

// The header exactly as EncodeRecording writes it, for this rate.
std::string Header(int rate, uint32_t dataBytes, uint64_t pieceHash, uint64_t synthHash,
                   uint64_t endFrame, float scale) {
    std::string s;
    s += "RIFF";
    PutU32(s, static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes));
    s += "WAVEfmt ";
    PutU32(s, 16);
    PutU16(s, 1);  // PCM
    PutU16(s, kChannels);
    PutU32(s, static_cast<uint32_t>(rate));
    PutU32(s, static_cast<uint32_t>(rate * kFrameBytes));
    PutU16(s, kFrameBytes);
    PutU16(s, 16);
    s += "zvmr";
    PutU32(s, 32);
    PutU64(s, pieceHash);
    PutU64(s, synthHash);
    PutU64(s, endFrame);
    uint32_t scaleBits;
    std::memcpy(&scaleBits, &scale, sizeof scaleBits);
    PutU32(s, scaleBits);
    PutU32(s, 0);
    s += "data";
    PutU32(s, dataBytes);
    return s;
}

}  // namespace

uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // Without the cast, bytes above 0x7F would sign-extend where char is signed and give
        // another hash.
        h ^= static_cast<uint8_t>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

std::filesystem::path RecordingPathFor(const std::filesystem::path& piece) {
    std::filesystem::path p = piece;
    p += ".wav";
    return p;
}

RenderedPiece RenderPiece(std::shared_ptr<const MidiSong> song, int deviceRate, int stepFrames) {
    if (song->lengthSeconds > MusicRecording::kMaxSeconds - kMaxTailSeconds)
        Fail(DMUS_E_FAIL, "The piece is too long to record");
    FluidSynthesiser synth(deviceRate);
    MidiSequencer sequencer(deviceRate);
    // One step per run: each call makes a step and hands all of it out, so nothing is rendered
    // beyond what made counts and the end is reported in the call that reached it.
    MusicAhead ahead(1);
    sequencer.Start(synth.Target(), std::move(song), 0, 0);
    RenderedPiece piece;
    // What the device would get is made and dropped; what the synthesiser made on the way is
    // the recording.
    synth.TapHalfRate(&piece.frames);
    const int64_t maxFrames = MusicRecording::kMaxSeconds * deviceRate;
    const int64_t maxTail = kMaxTailSeconds * deviceRate;
    std::vector<float> step(static_cast<size_t>(stepFrames) * kChannels);
    int64_t made = 0;
    bool ended = false;
    while (made < maxFrames) {
        // After the end, the recording goes on while anything sounds.
        if (ended && (!synth.Target().Sounding() || made - piece.endFrame >= maxTail)) break;
        std::fill(step.begin(), step.end(), 0.0f);
        const bool endNow = ahead.MixInto(sequencer, synth.Target(), step.data(), stepFrames);
        made += stepFrames;
        if (endNow) {
            ended = true;
            // Rounded up to a whole step: a piece ending within the third step of 1024 gets 3072.
            piece.endFrame = made;
        }
    }
    // The tap points into piece, so it is taken off before the frames are trimmed and returned.
    synth.TapHalfRate(nullptr);
    if (!ended) Fail(DMUS_E_FAIL, "The piece is too long to record");
    // The doubling asks for a frame more than it hands out at most: the recording is as long
    // as what was handed out.
    piece.frames.resize(static_cast<size_t>(made / 2) * kChannels);
    return piece;
}

std::string EncodeRecording(const RenderedPiece& piece, int deviceRate, uint64_t pieceHash,
                            uint64_t synthHash) {
    const int rate = deviceRate / 2;
    // Starting at 1 means quiet pieces are not amplified; only a louder peak raises the scale. A
    // NaN sample fails the comparison in max and leaves the peak alone, while an infinite one
    // makes the scale fall back to 1.
    float peak = 1.0f;
    for (const float x : piece.frames)
        peak = std::max(peak, std::abs(x));
    const float scale = std::isfinite(peak) ? peak : 1.0f;
    const auto dataBytes = static_cast<uint32_t>(piece.frames.size() * 2);
    std::string s =
        Header(rate, dataBytes, pieceHash, synthHash, static_cast<uint64_t>(piece.endFrame), scale);
    s.reserve(s.size() + dataBytes);
    for (const float x : piece.frames) {
        // With a peak of 2.0, a sample of -2.0 becomes -1.0 and is stored as -32767; Read
        // multiplies by 2 / 32767 and gets -2.0 back. NaN and infinity are stored as silence.
        const float v = std::isfinite(x) ? std::clamp(x / scale, -1.0f, 1.0f) : 0.0f;
        PutU16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(v * 32767.0f))));
    }
    return s;
}

std::shared_ptr<const MusicRecording> MusicRecording::Open(const std::filesystem::path& path,
                                                           uint64_t pieceHash, uint64_t synthHash,
                                                           int deviceRate) {
    const int rate = deviceRate / 2;
    if (rate <= 0) return nullptr;
    // O_NONBLOCK keeps the open from waiting if the path names a pipe; the S_ISREG test then turns
    // it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const auto bytes = static_cast<uint64_t>(st.st_size);
    // At a device rate of 44100 this is 84 + 600 * 22050 * 4 = 52,920,084 bytes.
    const uint64_t maxBytes = kHeaderBytes + static_cast<uint64_t>(kMaxSeconds) *
                                                 static_cast<uint64_t>(rate) * kFrameBytes;
    if (!regular || bytes < kHeaderBytes + kFrameBytes || bytes > maxBytes) {
        ::close(fd);
        return nullptr;
    }
    void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return nullptr;
    // Owned from here on, so the early return below also unmaps the file through the destructor.
    std::shared_ptr<MusicRecording> r(new MusicRecording);
    r->map_ = map;
    r->mapBytes_ = bytes;

    const auto* p = static_cast<const uint8_t*>(map);
    const uint32_t dataBytes = U32(p + kHeaderBytes - 4);
    float scale;
    const uint32_t scaleBits = U32(p + kHeaderBytes - 16);
    std::memcpy(&scale, &scaleBits, sizeof scale);
    const uint64_t endFrame = U64(p + kHeaderBytes - 24);
    // The data size, end frame and scale come from the file itself, so the comparison proves
    // nothing about them; the range tests beside it do. What it does prove is the layout, the rate
    // and both hashes. The scale test is written negated so that NaN fails too.
    const std::string expected = Header(rate, dataBytes, pieceHash, synthHash, endFrame, scale);
    const int64_t frames = dataBytes / kFrameBytes;
    if (std::memcmp(p, expected.data(), kHeaderBytes) != 0 || dataBytes != bytes - kHeaderBytes ||
        dataBytes % kFrameBytes != 0 || !(scale >= 1.0f && scale < 1e6f) || endFrame == 0 ||
        endFrame > 2 * static_cast<uint64_t>(frames))
        return nullptr;
    // The samples start at byte 84 of a page-aligned mapping, so they are aligned for int16_t.
    // They are used in place and live only as long as the mapping.
    r->samples_ = reinterpret_cast<const int16_t*>(p + kHeaderBytes);
    r->frames_ = frames;
    r->endFrame_ = static_cast<int64_t>(endFrame);
    r->rate_ = rate;
    r->unit_ = scale / 32767.0f;
    // Its first seconds are read in now, long before the audio thread needs them.
    r->Advise(0, 0, 2 * static_cast<int64_t>(rate));
    return r;
}

MusicRecording::~MusicRecording() {
    if (map_) ::munmap(map_, mapBytes_);
}

void MusicRecording::Read(int64_t from, int count, float gain, float* left, float* right) const {
    const float k = unit_ * gain;
    // Past the end n is 0 and all is silence; with 100 frames, reading 8 from frame 98 copies 2
    // and clears 6.
    const int n = static_cast<int>(std::clamp<int64_t>(frames_ - from, 0, count));
    const int16_t* s = samples_ + from * kChannels;
    for (int i = 0; i < n; ++i) {
        left[i] = k * static_cast<float>(s[2 * i]);
        right[i] = k * static_cast<float>(s[2 * i + 1]);
    }
    std::fill(left + n, left + count, 0.0f);
    std::fill(right + n, right + count, 0.0f);
}

void MusicRecording::Advise(int64_t from, int64_t to, int64_t ahead) const {
    static const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<uintptr_t>(samples_);
    const auto at = [&](int64_t frame) {
        return base + static_cast<uintptr_t>(std::clamp<int64_t>(frame, 0, frames_)) * kFrameBytes;
    };
    // Only whole pages that hold nothing still to come are let go.
    const uintptr_t dropFrom = (at(from) + page - 1) / page * page, dropTo = at(to) / page * page;
    if (dropTo > dropFrom)
        ::madvise(reinterpret_cast<void*>(dropFrom), dropTo - dropFrom, MADV_DONTNEED);
    // Rounded down because madvise needs a page-aligned start. With 4096-byte pages, dropping
    // bytes 5000 to 13000 lets go of 8192 to 12288 only, and reading ahead starts at 12288, the
    // page still in use.
    const uintptr_t readFrom = at(to) / page * page, readTo = at(ahead);
    if (readTo > readFrom)
        ::madvise(reinterpret_cast<void*>(readFrom), readTo - readFrom, MADV_WILLNEED);
}

void RecordingPlayer::Start(std::shared_ptr<const MusicRecording> recording, int64_t delayFrames) {
    recording_ = std::move(recording);
    doubler_.Reset();
    delay_ = std::max<int64_t>(0, delayFrames);
    position_ = read_ = 0;
    // Opening read the first two seconds in: the first pages go, and more are read, at one.
    advisedTo_ = recording_ ? recording_->Rate() : 0;
    endReported_ = false;
}

void RecordingPlayer::Stop() {
    recording_.reset();
}

bool RecordingPlayer::MixInto(float* out, int frames, float gain) {
    if (!recording_ || frames <= 0) return false;
    const MusicRecording& r = *recording_;
    // Pages are let go and read ahead a second at a time, so memory stays flat over a piece.
    const int64_t second = r.Rate();
    // At 22050 frames a second, the first pass comes once read_ reaches 22050 and asks for two
    // seconds beyond it. The next drop starts where this one stopped, since advisedTo_ - second is
    // the read_ of this pass.
    if (read_ >= advisedTo_) {
        r.Advise(advisedTo_ - second, read_, read_ + 2 * second);
        advisedTo_ = read_ + second;
    }
    // With 300 frames of delay left and a callback of 1024, the first 300 frames of out are left
    // untouched and 724 are rendered after them.
    const int64_t wait = std::min<int64_t>(delay_, frames);
    delay_ -= wait;
    const int n = static_cast<int>(std::min<int64_t>(frames - wait, r.DeviceFrames() - position_));
    if (n > 0)
        doubler_.Render(out + wait * kChannels, n, [&](float* left, float* right, int count) {
            // The count asked for may run past the last frame; Read fills that with zeros. read_
            // follows what the doubler takes, which need not be exactly half of position_.
            r.Read(read_, count, gain, left, right);
            read_ += count;
        });
    position_ += n;
    bool ended = false;
    // Open refuses an end frame of 0, so this cannot fire while the delay is still running. The
    // tail after the end frame plays on.
    if (!endReported_ && position_ >= r.EndFrame()) {
        endReported_ = true;
        ended = true;
    }
    // This may unmap the file, so r must not be used after it.
    if (position_ >= r.DeviceFrames() && delay_ == 0) recording_.reset();
    return ended;
}

}  // namespace dx7::detail
