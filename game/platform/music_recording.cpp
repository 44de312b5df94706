/*
 * Renders a MIDI piece to samples, packs them into a WAV file with checksums, and plays that file
 * back in place of the synthesiser. RenderPiece feeds EncodeRecording; MusicRecording::Open takes
 * a file whose header, hashes and first blocks agree, and RecordingPlayer then draws on it through
 * ReadBlock. Two frame counts run side by side: device frames for positions and the end frame, and
 * recording frames, half as many, for blocks and samples. Start must come before MixInto, and a
 * block that fails while playing shortens the recording and gets it given up.
 */
#include "game/platform/music_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "game/platform/dx7.h"
#include "game/platform/fluid_synthesiser.h"
#include "game/platform/midi_sequencer.h"
#include "game/platform/music_ahead.h"

namespace dx7::detail {
namespace {

using rt::ReadAt;

constexpr int kChannels = 2;
constexpr size_t kFrameBytes = 2 * kChannels;
// This layout's number; a recording of another layout is made again by the builder.
constexpr uint32_t kVersion = 2;
// RIFF and WAVE (12), the fmt chunk (24), the zvmr chunk's head (8) and fields (48); the
// block checksums follow, then the data chunk's head (8).
constexpr size_t kFixedBytes = 12 + 24 + 8 + 48;
// Where the zvmr fields start. Open picks them out by fixed offsets from here, so a change to
// their order in Header must be made there too.
constexpr size_t kFieldsAt = 12 + 24 + 8;
// Notes still sounding after the piece's end are recorded for at most this long; the game
// restarts a piece within a second or two of its end.
constexpr int64_t kMaxTailSeconds = 30;

// Written byte by byte, lowest first, whatever the machine's own order: 0x1234 becomes 34 12. Bits
// above the low 16 are dropped.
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
// The top byte is cast first: shifted as a plain int, 0x80 or more would run into the sign bit.
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const uint8_t* p) {
    return U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
}

// Rounds up, so a short last block counts: 4096 frames make 1 block, 4097 make 2.
int64_t BlocksFor(int64_t frames) {
    return (frames + MusicRecording::kBlockFrames - 1) / MusicRecording::kBlockFrames;
}

// The header up to the checksums, exactly as EncodeRecording writes it, for this rate;
// tableHash covers these fields and the checksums.
std::string Header(int rate, uint32_t dataBytes, uint64_t pieceHash, uint64_t synthHash,
                   uint64_t endFrame, float scale, uint64_t tableHash) {
    const auto blocks = static_cast<uint32_t>(BlocksFor(dataBytes / kFrameBytes));
    std::string s;
    s += "RIFF";
    // RIFF's size leaves out its own first 8 bytes: one full block gives 92 + 8 + 8 - 8 + 16384 =
    // 16484.
    PutU32(s, static_cast<uint32_t>(kFixedBytes + 8 * blocks + 8 - 8 + dataBytes));
    s += "WAVEfmt ";
    PutU32(s, 16);
    PutU16(s, 1);  // PCM
    PutU16(s, kChannels);
    PutU32(s, static_cast<uint32_t>(rate));
    PutU32(s, static_cast<uint32_t>(rate * kFrameBytes));
    PutU16(s, kFrameBytes);
    PutU16(s, 16);
    s += "zvmr";
    PutU32(s, 48 + 8 * blocks);
    PutU32(s, kVersion);
    PutU32(s, static_cast<uint32_t>(MusicRecording::kBlockFrames));
    PutU64(s, pieceHash);
    PutU64(s, synthHash);
    PutU64(s, endFrame);
    // The scale is stored as its bit pattern, so Open gets back exactly the value used.
    uint32_t scaleBits;
    std::memcpy(&scaleBits, &scale, sizeof scaleBits);
    PutU32(s, scaleBits);
    PutU32(s, blocks);
    PutU64(s, tableHash);
    return s;
}

// The fields and the checksums, without the table's own hash (the fixed part's last 8 bytes).
uint64_t TableHash(std::string_view fields, std::string_view table) {
    // Carries the Fnv1a64 state on over the table, which equals hashing both joined. The first 40
    // bytes stop just before the stored table hash, so a header with 0 there and the finished one
    // give the same result.
    uint64_t h = Fnv1a64(fields.substr(0, 40));
    for (const char c : table) {
        h ^= static_cast<uint8_t>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

int64_t NsOf(const struct timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

// Bytes are widened as unsigned; a signed char of 0x80 or more would flip the high bits too, and
// the hash would depend on the platform.
uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= static_cast<uint8_t>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// += lengthens the file name itself; replacing the extension would give two pieces that differ
// only in extension the same recording.
std::filesystem::path RecordingPathFor(const std::filesystem::path& piece) {
    std::filesystem::path p = piece;
    p += ".wav";
    return p;
}

// The length test leaves room for the tail: 600 - 30, so a piece of up to 570 seconds is taken.
RenderedPiece RenderPiece(std::shared_ptr<const MidiSong> song, int deviceRate, int stepFrames) {
    if (song->lengthSeconds > MusicRecording::kMaxSeconds - kMaxTailSeconds)
        Fail(DMUS_E_FAIL, "The piece is too long to record");
    FluidSynthesiser synth(deviceRate);
    MidiSequencer sequencer(deviceRate);
    // With one step to a run, the synthesiser is never a whole step ahead of what made counts, and
    // Sounding below speaks of the step just handed out.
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
    // Counts device frames in whole steps. The limit also stops a piece whose end is never
    // reported, which then fails below.
    while (made < maxFrames) {
        // After the end, the recording goes on while anything sounds.
        if (ended && (!synth.Target().Sounding() || made - piece.endFrame >= maxTail)) break;
        std::fill(step.begin(), step.end(), 0.0f);
        const bool endNow = ahead.MixInto(sequencer, synth.Target(), step.data(), stepFrames);
        made += stepFrames;
        if (endNow) {
            ended = true;
            // The end is placed at the close of its step: reported in the third step of 1024, it
            // is 3072.
            piece.endFrame = made;
        }
    }
    synth.TapHalfRate(nullptr);
    if (!ended) Fail(DMUS_E_FAIL, "The piece is too long to record");
    // The doubling asks for a frame more than it hands out at most: the recording is as long
    // as what was handed out.
    piece.frames.resize(static_cast<size_t>(made / 2) * kChannels);
    return piece;
}

// The header is built twice: first with a table hash of 0, so that its fields can be hashed, then
// with the result in place.
std::string EncodeRecording(const RenderedPiece& piece, int deviceRate, uint64_t pieceHash,
                            uint64_t synthHash) {
    const int rate = deviceRate / 2;
    // Starting at 1 means a quiet piece is not scaled up, and Open can insist on a scale of at
    // least 1. An infinite peak falls back to 1.
    float peak = 1.0f;
    for (const float x : piece.frames)
        peak = std::max(peak, std::abs(x));
    const float scale = std::isfinite(peak) ? peak : 1.0f;
    std::string data;
    data.reserve(piece.frames.size() * 2);
    for (const float x : piece.frames) {
        // With a peak of 2.0, a sample of 1.0 becomes 0.5 and is stored as 16384; played at a unit
        // of 2 / 32767 it is about 1.0 again. Samples that are not finite become 0.
        const float v = std::isfinite(x) ? std::clamp(x / scale, -1.0f, 1.0f) : 0.0f;
        PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lrint(v * 32767.0f))));
    }
    const auto dataBytes = static_cast<uint32_t>(data.size());
    std::string table;
    const auto blockBytes = static_cast<size_t>(MusicRecording::kBlockFrames) * kFrameBytes;
    // substr stops at the end of the data, so the last checksum covers just the frames left, the
    // same bytes ReadBlock hashes.
    for (size_t at = 0; at < data.size(); at += blockBytes)
        PutU64(table, Fnv1a64(std::string_view(data).substr(at, blockBytes)));
    const auto end = static_cast<uint64_t>(piece.endFrame);
    const std::string fields = Header(rate, dataBytes, pieceHash, synthHash, end, scale, 0);
    std::string s = Header(rate, dataBytes, pieceHash, synthHash, end, scale,
                           TableHash(std::string_view(fields).substr(kFieldsAt), table));
    s += table;
    s += "data";
    PutU32(s, dataBytes);
    s += data;
    return s;
}

const char* Describe(RecordingFault fault) {
    switch (fault) {
        case RecordingFault::kNone:
            return "it is in order";
        case RecordingFault::kNotRegular:
            return "it is not a regular file";
        case RecordingFault::kUnreadable:
            return "it cannot be read";
        case RecordingFault::kNotOurs:
            return "it is not a recording this game can play";
        case RecordingFault::kOtherPiece:
            return "it was made of another piece or by another synthesiser";
        case RecordingFault::kEndsEarly:
            return "it ends early";
        case RecordingFault::kChanged:
            return "it changed while it played";
        case RecordingFault::kFailsCheck:
            return "its samples fail their check";
    }
    return "it cannot be used";
}

std::shared_ptr<const MusicRecording> MusicRecording::Open(const std::filesystem::path& path,
                                                           uint64_t pieceHash, uint64_t synthHash,
                                                           int deviceRate, RecordingFault* why) {
    RecordingFault ignored;
    RecordingFault& fault = why ? *why : ignored;
    fault = RecordingFault::kNone;
    const int rate = deviceRate / 2;
    if (rate <= 0) return nullptr;
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the file's
    // kind can be checked.
    rt::FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        // No recording at all is no fault: the piece is synthesised.
        if (errno != ENOENT) fault = RecordingFault::kUnreadable;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0) {
        fault = RecordingFault::kUnreadable;
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        fault = RecordingFault::kNotRegular;
        return nullptr;
    }
    const auto bytes = static_cast<uint64_t>(st.st_size);
    const uint64_t maxFrames = static_cast<uint64_t>(kMaxSeconds) * static_cast<uint64_t>(rate);
    // The largest file kMaxSeconds can make at this rate: at 22050 Hz, 13,230,000 frames in 3230
    // blocks, about 53 MB.
    const uint64_t maxBytes =
        kFixedBytes + 8 * BlocksFor(static_cast<int64_t>(maxFrames)) + 8 + maxFrames * kFrameBytes;
    uint8_t fixed[kFixedBytes];
    if (bytes < kFixedBytes || bytes > maxBytes || !ReadAt(file.Get(), fixed, kFixedBytes, 0)) {
        fault = RecordingFault::kNotOurs;
        return nullptr;
    }
    const uint8_t* f = fixed + kFieldsAt;
    const uint64_t endFrame = U64(f + 24);
    float scale;
    const uint32_t scaleBits = U32(f + 32);
    std::memcpy(&scale, &scaleBits, sizeof scale);
    const uint32_t blocks = U32(f + 36);
    const uint64_t tableHash = U64(f + 40);
    // The data's size follows from the file's; the header must say exactly that.
    const uint64_t tableBytes = 8ull * blocks;
    // Must come before the unsigned subtraction below, which would wrap if the file were too short
    // for its own table. The block limit bounds the table's allocation.
    if (bytes < kFixedBytes + tableBytes + 8 ||
        blocks > BlocksFor(static_cast<int64_t>(maxFrames))) {
        fault = RecordingFault::kNotOurs;
        return nullptr;
    }
    const uint64_t dataBytes = bytes - kFixedBytes - tableBytes - 8;
    const auto frames = static_cast<int64_t>(dataBytes / kFrameBytes);
    // Builds the header this file size calls for and compares its first 52 bytes, which settles
    // the sizes, rate, layout number and block length at once. The remaining fields are covered by
    // the table hash.
    const std::string ours = Header(rate, static_cast<uint32_t>(dataBytes), U64(f + 8), U64(f + 16),
                                    endFrame, scale, tableHash);
    if (std::memcmp(fixed, ours.data(), kFieldsAt + 8) != 0 || dataBytes % kFrameBytes != 0 ||
        frames == 0 || BlocksFor(frames) != blocks) {
        fault = RecordingFault::kNotOurs;
        return nullptr;
    }
    // The table and the data chunk's head are read together, hence the extra 8 bytes. The scale
    // test is written so that NaN fails it, and the end frame must lie within the recording or
    // playback would never report it.
    std::string table(tableBytes + 8, '\0');
    if (!ReadAt(file.Get(), table.data(), table.size(), kFixedBytes) ||
        std::memcmp(table.data() + tableBytes, "data", 4) != 0 ||
        U32(reinterpret_cast<const uint8_t*>(table.data()) + tableBytes + 4) != dataBytes ||
        TableHash(std::string_view(reinterpret_cast<const char*>(f), 48),
                  std::string_view(table).substr(0, tableBytes)) != tableHash ||
        !(scale >= 1.0f && scale < 1e6f) || endFrame == 0 ||
        endFrame > 2 * static_cast<uint64_t>(frames)) {
        fault = RecordingFault::kNotOurs;
        return nullptr;
    }
    // Compared only once the table hash has matched, so a damaged header is not mistaken for
    // another piece's.
    if (U64(f + 8) != pieceHash || U64(f + 16) != synthHash) {
        fault = RecordingFault::kOtherPiece;
        return nullptr;
    }
    std::shared_ptr<MusicRecording> r(new MusicRecording);
    r->fileBytes_ = static_cast<int64_t>(bytes);
    r->mtimeNs_ = NsOf(st.st_mtim);
    r->dataOffset_ = static_cast<int64_t>(kFixedBytes + tableBytes + 8);
    r->checksums_.resize(blocks);
    for (uint32_t i = 0; i < blocks; ++i)
        r->checksums_[i] = U64(reinterpret_cast<const uint8_t*>(table.data()) + 8 * i);
    r->frames_ = frames;
    r->endFrame_ = static_cast<int64_t>(endFrame);
    r->rate_ = rate;
    // Undoes EncodeRecording's division by scale and its 32767 steps in one factor.
    r->unit_ = scale / 32767.0f;
    r->file_ = std::move(file);
    // The first blocks are read and checked now, long before the audio thread needs them.
    const int64_t head = std::min<int64_t>(kHeadBlocks, blocks);
    // head_ stays empty until these blocks have passed, so ReadBlock takes them from the file and
    // not from memory. It needs the file, offset, sizes and checksums set above.
    std::vector<int16_t> first(static_cast<size_t>(head * kBlockFrames * kChannels));
    for (int64_t b = 0; b < head; ++b) {
        const RecordingFault bad = r->ReadBlock(b, first.data() + b * kBlockFrames * kChannels);
        if (bad != RecordingFault::kNone) {
            fault = bad;
            return nullptr;
        }
    }
    r->head_ = std::move(first);
    // About two seconds more: at 22050 Hz, 2 * 22050 / 4096 + 1 = 11 blocks, 12 to 22.
    r->ReadAhead(head, head + 2 * rate / kBlockFrames + 1);
    return r;
}

// Full for all but the last block: of 10000 frames, block 2 holds 1808 and block 3 none.
int MusicRecording::FramesIn(int64_t block) const {
    return static_cast<int>(std::clamp<int64_t>(frames_ - block * kBlockFrames, 0, kBlockFrames));
}

// Fills only the frames the block has; after a short last block the rest of into keeps its old
// contents. On a failed check, into already holds the bad samples, so the caller must look at the
// result first.
RecordingFault MusicRecording::ReadBlock(int64_t block, int16_t* into) const {
    if (block < 0 || block >= Blocks()) return RecordingFault::kEndsEarly;
    const auto bytes = static_cast<size_t>(FramesIn(block)) * kFrameBytes;
    if (block < static_cast<int64_t>(head_.size()) / (kBlockFrames * kChannels)) {
        std::memcpy(into, head_.data() + block * kBlockFrames * kChannels, bytes);
        return RecordingFault::kNone;
    }
    // The file must still be the one that was opened: a cut or a copy over it shows in its
    // size or its time before its bytes are trusted.
    struct stat st {};
    if (::fstat(file_.Get(), &st) != 0) return RecordingFault::kUnreadable;
    if (st.st_size < fileBytes_) return RecordingFault::kEndsEarly;
    if (st.st_size != fileBytes_ || NsOf(st.st_mtim) != mtimeNs_) return RecordingFault::kChanged;
    if (!ReadAt(file_.Get(), into, bytes, dataOffset_ + block * kBlockFrames * kFrameBytes))
        return RecordingFault::kEndsEarly;
    if (Fnv1a64(std::string_view(reinterpret_cast<const char*>(into), bytes)) !=
        checksums_[static_cast<size_t>(block)])
        return RecordingFault::kFailsCheck;
    return RecordingFault::kNone;
}

void MusicRecording::ReadAhead(int64_t from, int64_t to) const {
    from = std::clamp<int64_t>(from, 0, Blocks());
    to = std::clamp<int64_t>(to, from, Blocks());
    // An empty range is skipped because posix_fadvise takes a length of 0 as everything up to the
    // file's end. The call is only a hint, so its result is not looked at.
    if (to > from)
        ::posix_fadvise(file_.Get(), dataOffset_ + from * kBlockFrames * kFrameBytes,
                        (to - from) * kBlockFrames * kFrameBytes, POSIX_FADV_WILLNEED);
}

void MusicRecording::GiveUp(RecordingFault fault) const {
    // The exchange succeeds only while the value is still kNone, so a later fault cannot replace
    // the first.
    RecordingFault none = RecordingFault::kNone;
    givenUp_.compare_exchange_strong(none, fault, std::memory_order_acq_rel);
}

RecordingPlayer::RecordingPlayer()
    : ring_(static_cast<size_t>(kRingBlocks * MusicRecording::kBlockFrames * kChannels)) {}

void RecordingPlayer::Start(std::shared_ptr<const MusicRecording> recording, int64_t delayFrames) {
    recording_ = std::move(recording);
    doubler_.Reset();
    delay_ = std::max<int64_t>(0, delayFrames);
    position_ = read_ = 0;
    fetched_ = 0;
    usableFrames_ = recording_ ? recording_->Frames() : 0;
    failure_ = fault_ = RecordingFault::kNone;
    endReported_ = false;
}

// Position, Fault and EndReported keep their last values until the next Start.
void RecordingPlayer::Stop() {
    recording_.reset();
}

void RecordingPlayer::Fetch(int64_t upTo) {
    const MusicRecording& r = *recording_;
    constexpr int64_t kB = MusicRecording::kBlockFrames;
    // The block after the one needed is read too, so a fault shows a block before it is due.
    const int64_t want = std::min(r.Blocks(), (std::min(upTo, usableFrames_) + kB - 1) / kB + 1);
    while (fetched_ < want && failure_ == RecordingFault::kNone) {
        const RecordingFault bad =
            r.ReadBlock(fetched_, ring_.data() + (fetched_ % kRingBlocks) * kB * kChannels);
        if (bad != RecordingFault::kNone) {
            failure_ = bad;
            // Cut at the failed block's start: if block 5 fails, 20480 frames remain usable.
            // failure_ then stops further fetching until the next Start.
            usableFrames_ = std::min(usableFrames_, fetched_ * kB);
            break;
        }
        ++fetched_;
        // Each new second asks the system to read the next one into its cache.
        const int64_t second = std::max<int64_t>(1, r.Rate() / kB);
        if (fetched_ % second == 0) r.ReadAhead(fetched_ + 1, fetched_ + 1 + second);
    }
}

// Gives the doubler exactly count frames, with silence past the usable end, since it may ask for a
// little more than it hands out.
void RecordingPlayer::Read(int count, float gain, float* left, float* right) {
    constexpr int64_t kB = MusicRecording::kBlockFrames;
    const float k = recording_->Unit() * gain;
    int done = 0;
    while (done < count && read_ < usableFrames_) {
        const int64_t block = read_ / kB, at = read_ % kB;
        // A run stops at the block's edge, because the next block may sit at the other end of the
        // ring.
        const int n =
            static_cast<int>(std::min<int64_t>({count - done, kB - at, usableFrames_ - read_}));
        const int16_t* s = ring_.data() + ((block % kRingBlocks) * kB + at) * kChannels;
        for (int i = 0; i < n; ++i) {
            left[done + i] = k * static_cast<float>(s[2 * i]);
            right[done + i] = k * static_cast<float>(s[2 * i + 1]);
        }
        done += n;
        read_ += n;
    }
    std::fill(left + done, left + count, 0.0f);
    std::fill(right + done, right + count, 0.0f);
    // The silent frames count too, so read_ stays in step with what the doubler has taken.
    read_ += count - done;
}

bool RecordingPlayer::MixInto(float* out, int frames, float gain) {
    // Cleared on each call, so a fault is seen only after the callback in which it stopped the
    // recording.
    fault_ = RecordingFault::kNone;
    if (!recording_ || frames <= 0) return false;
    const MusicRecording& r = *recording_;
    // A delay of 300 in a callback of 1024 leaves the first 300 frames of out untouched and plays
    // 724.
    const int64_t wait = std::min<int64_t>(delay_, frames);
    delay_ -= wait;
    out += wait * kChannels;
    int left = static_cast<int>(std::min<int64_t>(frames - wait, 2 * usableFrames_ - position_));
    // In pieces of at most a block's doubled frames, so the ring always holds what a piece
    // asks for: the block being read, the next, and the one read ahead.
    while (left > 0) {
        const int n = static_cast<int>(std::min<int64_t>(left, MusicRecording::kBlockFrames));
        // n device frames need half as many from the recording; the 2 more cover what the doubler
        // asks for beyond that.
        Fetch(read_ + n / 2 + 2);
        // A failed block moved the usable end: nothing past it is handed out.
        const int m = static_cast<int>(std::min<int64_t>(n, 2 * usableFrames_ - position_));
        if (m <= 0) break;
        doubler_.Render(out, m, [&](float* l, float* rr, int count) { Read(count, gain, l, rr); });
        out += m * kChannels;
        position_ += m;
        left -= m;
    }
    bool ended = false;
    // Tested after the frames are handed out, and true once. A recording cut short before its end
    // frame does not report an end.
    if (!endReported_ && position_ >= r.EndFrame()) {
        endReported_ = true;
        ended = true;
    }
    if (position_ >= 2 * usableFrames_ && delay_ == 0) {
        if (failure_ != RecordingFault::kNone) {
            fault_ = failure_;
            r.GiveUp(failure_);
        }
        // r refers to what recording_ holds, so this release must follow the last use of r.
        recording_.reset();
    }
    return ended;
}

}  // namespace dx7::detail
