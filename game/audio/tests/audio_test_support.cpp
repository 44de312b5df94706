/*
 * Replaces the DirectX platform with fakes that write each noted operation as a line of text into
 * one shared list, so a test can compare the order of calls the audio modules make. Tests steer
 * the fakes through two tables, one of operations that must fail and one of piece lengths and
 * tempos. The fixture gives every test its own program folder and fresh module state, and installs
 * the fake platform when asked to. Helpers write small wave, MIDI and list files into that folder,
 * because the fake loaders check that a file exists but never read it.
 */
#include "game/audio/tests/audio_test_support.h"

#include <fstream>
#include <set>

#include <unistd.h>

#include <QApplication>

#include "game/audio/music_state.h"
#include "game/audio/sound_state.h"
#include "game/log/mod_log.h"
#include "game/state/game_state.h"
#include "runtime/error.h"
#include "runtime/paths.h"

namespace audiotest {

std::vector<std::string> Calls;
// Maps an operation's name, as passed to MaybeFail, to the error number it must throw. Operations
// of a performance carry its name in front, as in "music PlaySegment".
std::map<std::string, int32_t> Failures;
// Keyed by the path relative to the program folder with forward slashes, the form Relative
// returns.
std::map<std::string, Piece> Pieces;
dx7::DSBUFFERDESC LastDesc;
dx7::WAVEFORMATEX LastFormat;

namespace {

// Low byte first, as wave files store numbers; MIDI files need Big32 instead.
void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
void Big32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s.push_back(static_cast<char>((v >> shift) & 0xFF));
}
// MIDI's variable-length number: seven bits to a byte, high bit set on every byte but the last.
// For 480 the last byte is 0x60, the remaining 3 goes in front as 0x83, and the result is 83 60.
// Zero still gives one byte.
void VarLen(std::string& s, uint32_t v) {
    std::string bytes(1, static_cast<char>(v & 0x7F));
    while (v >>= 7)
        bytes.insert(bytes.begin(), static_cast<char>((v & 0x7F) | 0x80));
    s += bytes;
}

// The added description lets a test see the reason reach the log as well as the number. Where a
// fake calls this before recording, a failed operation leaves no line in Calls; where it records
// first, the attempt shows.
void MaybeFail(const std::string& operation) {
    auto it = Failures.find(operation);
    if (it != Failures.end()) throw rt::RuntimeError(it->second, operation + " failed");
}

// Works on the text of the path alone, so it also names files that do not exist, and the results
// do not depend on where the temporary folder lies.
std::string Relative(const std::string& file) {
    return std::filesystem::path(file).lexically_relative(rt::ProgramFolder()).generic_string();
}

class FakeBuffer : public dx7::DirectSoundBuffer {
  public:
    explicit FakeBuffer(std::string name) : name_(std::move(name)) {}
    // Runs when the last owner lets go, so Calls shows when a slot was really emptied.
    ~FakeBuffer() override { Calls.push_back("release " + name_); }
    void Play(int32_t flags) override {
        MaybeFail("Play");
        Calls.push_back("play " + name_ + " " + std::to_string(flags));
    }
    void Stop() override { Calls.push_back("stop " + name_); }
    void SetCurrentPosition(int32_t position) override {
        Calls.push_back("rewind " + name_ + " " + std::to_string(position));
    }
    bool IsPlaying() override { return false; }

  private:
    std::string name_;
};

class FakeSound : public dx7::DirectSound {
  public:
    void SetCooperativeLevel(QWidget*, int32_t flags) override {
        MaybeFail("SetCooperativeLevel");
        Calls.push_back("sound cooperative " + std::to_string(flags));
    }
    std::shared_ptr<dx7::DirectSoundBuffer> CreateSoundBufferFromFile(
        const std::string& file, dx7::DSBUFFERDESC& desc, dx7::WAVEFORMATEX& format) override {
        const std::string name = Relative(file);
        // Recorded before the file is looked for, so an attempt on a missing file is visible too.
        // The two records are copied as the caller passed them.
        Calls.push_back("create " + name);
        LastDesc = desc;
        LastFormat = format;
        if (!std::filesystem::is_regular_file(file)) throw rt::RuntimeError(rt::kFileNotFound);
        return std::make_shared<FakeBuffer>(name);
    }
};

class FakeSegment : public dx7::DirectMusicSegment {
  public:
    explicit FakeSegment(std::string file) : name(std::move(file)) {}
    void SetStartPoint(int32_t t) override {
        Calls.push_back("start point " + name + " " + std::to_string(t));
    }
    // Looking up a piece the test did not describe adds it with Piece's default values.
    int32_t GetLength() override { return Pieces[name].ticks; }
    void SetStandardMidiFile() override { Calls.push_back("standard midi " + name); }
    std::string name;
};

class FakeState : public dx7::DirectMusicSegmentState {};

class FakeLoader : public dx7::DirectMusicLoader {
  public:
    std::shared_ptr<dx7::DirectMusicSegment> LoadSegment(const std::string& file) override {
        const std::string name = Relative(file);
        Calls.push_back("load " + name);
        if (!std::filesystem::is_regular_file(file)) throw rt::RuntimeError(dx7::DMUS_E_FAILEDOPEN);
        return std::make_shared<FakeSegment>(name);
    }
    void SetSearchDirectory(const std::string& folder) override {
        Calls.push_back("search " + Relative(folder));
    }
};

// States started on the heard performance that have not ended. It is kept outside the class so
// that EndAllMusic can end pieces without a Stop call; each performance's own table still lists
// them, and IsPlaying consults both.
std::set<dx7::DirectMusicSegmentState*> g_heardPlaying;

class FakePerformance : public dx7::DirectMusicPerformance {
  public:
    explicit FakePerformance(std::string name) : name_(std::move(name)) {}
    void Init(dx7::DirectSound* sound, QWidget* window) override {
        Calls.push_back(name_ + " init " + (sound ? "sound" : "0") + " " +
                        (window ? "window" : "0"));
    }
    void SetPort(int32_t port, int32_t groups) override {
        Calls.push_back(name_ + " port " + std::to_string(port) + " " + std::to_string(groups));
    }
    void SetMasterAutoDownload(bool on) override {
        Calls.push_back(name_ + " auto download " + (on ? "on" : "off"));
    }
    void SetMasterVolume(int32_t v) override {
        MaybeFail(name_ + " SetMasterVolume");
        Calls.push_back(name_ + " volume " + std::to_string(v));
    }
    // A fixed clock makes the probe's times predictable: with the loader's lead of 2000, the piece
    // is scheduled, and its tempo asked for, at 7000.
    int32_t GetMusicTime() override { return 5000; }
    double GetTempo(int32_t t) override {
        Calls.push_back(name_ + " tempo at " + std::to_string(t));
        // Answers for the piece scheduled last, whatever time is asked, so PlaySegment has to come
        // first. With 1536 ticks and a tempo of 120, LoadMusic works out 1536 / 768 * 60 / 120 = 1
        // second.
        return Pieces[lastScheduled_].tempo;
    }
    std::shared_ptr<dx7::DirectMusicSegmentState> PlaySegment(dx7::DirectMusicSegment& segment,
                                                              int32_t flags, int32_t t) override {
        MaybeFail(name_ + " PlaySegment");
        // Valid only for segments made by FakeLoader; Stop and IsPlaying rely on the same.
        auto& s = static_cast<FakeSegment&>(segment);
        Calls.push_back(name_ + " play " + s.name + " flags " + std::to_string(flags) + " at " +
                        std::to_string(t));
        lastScheduled_ = s.name;
        auto state = std::make_shared<FakeState>();
        // The address serves only as a key; the caller holds the sole owning pointer to the state.
        playing_[state.get()] = s.name;
        if (name_ == "music") g_heardPlaying.insert(state.get());
        return state;
    }
    void Stop(dx7::DirectMusicSegment* segment, dx7::DirectMusicSegmentState* state, int32_t t,
              int32_t flags) override {
        std::string what = segment ? static_cast<FakeSegment*>(segment)->name : "everything";
        Calls.push_back(name_ + " stop " + what + (state ? " state" : " all") + " at " +
                        std::to_string(t) + " flags " + std::to_string(flags));
        // A null state or segment matches anything, so the probe's stop with a null state ends
        // every start of that piece. Taking the iterator erase returns keeps the loop valid while
        // entries go.
        for (auto it = playing_.begin(); it != playing_.end();) {
            if ((!state || it->first == state) && (!segment || it->second == what)) {
                g_heardPlaying.erase(it->first);
                it = playing_.erase(it);
            } else {
                ++it;
            }
        }
    }
    void SetPaused(bool paused) override {
        MaybeFail(name_ + " SetPaused");
        Calls.push_back(name_ + (paused ? " paused" : " unpaused"));
    }
    bool IsPlaying(dx7::DirectMusicSegment* segment, dx7::DirectMusicSegmentState* state) override {
        MaybeFail(name_ + " IsPlaying");
        Calls.push_back(name_ + " is playing?");
        for (auto& [s, piece] : playing_) {
            // A piece ended by EndAllMusic is still in playing_ but no longer counts as heard. The
            // probe's pieces never enter the shared set, so the test is for "music" alone.
            if (!g_heardPlaying.count(s) && name_ == "music") continue;
            if ((!state || s == state) &&
                (!segment || piece == static_cast<FakeSegment*>(segment)->name))
                return true;
        }
        return false;
    }

  private:
    std::string name_;
    std::string lastScheduled_;
    std::map<dx7::DirectMusicSegmentState*, std::string> playing_;
};

class FakeDX7 : public dx7::DirectX7 {
  public:
    int32_t TickCount() override { return 0; }
    std::shared_ptr<dx7::DirectDraw7> DirectDrawCreate(const std::string&) override {
        throw rt::RuntimeError(dx7::DDERR_UNSUPPORTED);
    }
    std::shared_ptr<dx7::DirectInput> DirectInputCreate() override {
        throw rt::RuntimeError(dx7::DDERR_UNSUPPORTED);
    }
    std::shared_ptr<dx7::DirectSound> DirectSoundCreate(const std::string& guid) override {
        Calls.push_back("create DirectSound \"" + guid + "\"");
        MaybeFail("DirectSoundCreate");
        return std::make_shared<FakeSound>();
    }
    std::shared_ptr<dx7::DirectMusicLoader> DirectMusicLoaderCreate() override {
        Calls.push_back("create loader");
        MaybeFail("DirectMusicLoaderCreate");
        return std::make_shared<FakeLoader>();
    }
    // The count goes up even when the creation then fails, so the names fit only while
    // performances are made in pairs. A new FakeDX7 starts again with the probe.
    std::shared_ptr<dx7::DirectMusicPerformance> DirectMusicPerformanceCreate() override {
        // The first performance of a set-up is the probe, the second the heard one.
        const std::string name = (performances_++ % 2 == 0) ? "probe" : "music";
        Calls.push_back("create performance " + name);
        MaybeFail("DirectMusicPerformanceCreate " + name);
        return std::make_shared<FakePerformance>(name);
    }

  private:
    int performances_ = 0;
};

// The log window needs an application; it lives until the process ends, so that nothing
// that outlives the tests is torn down after it.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // Static because QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "audio_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

// Registered while the program's globals are set up, before the tests run; GoogleTest takes
// ownership of the environment.
[[maybe_unused]] ::testing::Environment* const g_qt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

// Acts as if the heard pieces had reached their end: nothing is recorded, and the next
// KeepMusicPlaying finds the piece stopped and may start it again.
void EndAllMusic() {
    g_heardPlaying.clear();
}

std::shared_ptr<dx7::DirectX7> MakeFakeDX7() {
    return std::make_shared<FakeDX7>();
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps "\r\n" and the wave and MIDI bytes exactly as given. The temporary stream
    // closes at the end of the statement, so the file is complete on return.
    std::ofstream(file, std::ios::binary) << text;
}

// Writes a square wave in unsigned 8-bit mono, where 128 is silence. The amplitude must stay
// within 127 to fit a byte, and the period must not be zero. With a period of 20, ten high samples
// are followed by ten low ones.
void WriteWav(const std::filesystem::path& file, int samples, int amplitude, int period, int rate) {
    std::string data;
    for (int i = 0; i < samples; ++i)
        data.push_back(
            static_cast<char>((i % period) < period / 2 ? 128 + amplitude : 128 - amplitude));
    std::string wav = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. With 2205 samples it is 2241.
    Put32(wav, static_cast<uint32_t>(36 + data.size()));
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1);
    Put16(wav, 1);
    Put32(wav, static_cast<uint32_t>(rate));
    // Bytes per second equal the sample rate, since one mono sample takes one byte.
    Put32(wav, static_cast<uint32_t>(rate));
    Put16(wav, 1);
    Put16(wav, 8);
    wav += "data";
    Put32(wav, static_cast<uint32_t>(data.size()));
    WriteText(file, wav + data);
}

// Writes a single-track file of equal notes, each a quarter note long and following the last
// without a gap. The tempo is stored as microseconds per quarter in three bytes: 120 bpm gives
// 500000, or 07 A1 20. Below 4 bpm the value no longer fits, and zero would divide by zero.
void WriteMidi(const std::filesystem::path& file, int notes, int bpm, int division) {
    std::string track;
    const uint32_t microsPerQuarter = static_cast<uint32_t>(60000000 / bpm);
    VarLen(track, 0);
    track += "\xFF\x51\x03";
    track.push_back(static_cast<char>((microsPerQuarter >> 16) & 0xFF));
    track.push_back(static_cast<char>((microsPerQuarter >> 8) & 0xFF));
    track.push_back(static_cast<char>(microsPerQuarter & 0xFF));
    VarLen(track, 0);
    // The explicit length keeps the zero byte, at which a plain literal would end; the other
    // strings with zeros do the same.
    track += std::string("\xC0\x00", 2);  // piano
    for (int i = 0; i < notes; ++i) {
        VarLen(track, 0);
        track += "\x90\x3C\x64";
        // The wait before the note-off is one quarter in ticks, which gives the note its length.
        VarLen(track, static_cast<uint32_t>(division));
        track += std::string("\x80\x3C\x00", 3);
    }
    VarLen(track, 0);
    track += std::string("\xFF\x2F\x00", 3);
    std::string midi = "MThd";
    Big32(midi, 6);
    midi += std::string("\x00\x00\x00\x01", 4);
    midi.push_back(static_cast<char>((division >> 8) & 0xFF));
    midi.push_back(static_cast<char>(division & 0xFF));
    midi += "MTrk";
    // The track's length goes before its bytes, which is why the track is built first.
    Big32(midi, static_cast<uint32_t>(track.size()));
    WriteText(file, midi + track);
}

void AudioTest::SetUp() {
    static int counter = 0;
    // The process id and the counter keep parallel runs and successive tests apart. The program
    // folder is an inner "zv", so files a test places beside it are still inside the unique folder
    // that TearDown removes.
    folder_ = std::filesystem::temp_directory_path() /
              ("zv_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "zv");
    folder_ /= "zv";
    rt::SetProgramFolderForTesting(folder_);
    ModSound::State::Reset();
    ModMusic::State::Reset();
    GameState::Reset();
    if (fakePlatform_) GameState::DX7 = MakeFakeDX7();
    // Cleared after the resets, because buffers they release still write "release" lines.
    Calls.clear();
    Failures.clear();
    Pieces.clear();
    EndAllMusic();
    MarkLog();
}

void AudioTest::TearDown() {
    ModSound::State::Reset();
    ModMusic::State::Reset();
    GameState::DX7.reset();
    rt::SetProgramFolderForTesting({});
    std::filesystem::remove_all(folder_.parent_path());
}

void AudioTest::MarkLog() {
    logMark_ = ModLog::LogText().size();
}

std::vector<std::string> AudioTest::LogLines() const {
    const std::string all = ModLog::LogText();
    // If the log has become shorter than the mark, the mark means nothing any more and the whole
    // text is taken.
    const std::string text = logMark_ <= all.size() ? all.substr(logMark_) : all;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Keeps a last line that has no line end yet.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Two names and one set give a list starting with "2" and three wave files: gamestart.wav, which
// belongs to no set, and one for each name.
void AudioTest::MakeSoundSet(const std::vector<std::string>& names,
                             const std::vector<std::string>& sets) {
    std::string list = std::to_string(names.size()) + "\r\n";
    for (const auto& n : names)
        list += n + "\r\n";
    WriteText(folder_ / "Sound.dat", list);
    WriteWav(folder_ / "sound" / "gamestart.wav", 2205);
    for (const auto& set : sets)
        for (const auto& n : names)
            WriteWav(folder_ / "sound" / set / n, 2205);
}

std::string AudioTest::Shown(const std::string& nameAsWritten) const {
    return rt::DisplayPath(folder_, nameAsWritten);
}

}  // namespace audiotest
