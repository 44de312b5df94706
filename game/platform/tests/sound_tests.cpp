#include <gtest/gtest.h>

#include <SDL.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "game/platform/dx7.h"
#include "game/platform/sound_buffer.h"
#include "game/platform/tests/wave_builder.h"
#include "game/platform/wave_format.h"
#include "runtime/tests/error_number.h"

namespace {

using rt::testing::ErrorNumberOf;

dx7::WaveData Parse(const std::string& bytes) {
    return dx7::ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(WaveFormat, ReadsPcmOf8And16BitsMonoAndStereo) {
    struct Case {
        int channels, rate, bits;
    };
    for (const Case& c :
         {Case{1, 22050, 8}, Case{2, 44100, 16}, Case{1, 11025, 16}, Case{2, 8000, 8}}) {
        const dx7::WaveData w = Parse(MakeWave(c.channels, c.rate, c.bits, 100));
        EXPECT_EQ(w.channels, c.channels);
        EXPECT_EQ(w.samplesPerSecond, c.rate);
        EXPECT_EQ(w.bitsPerSample, c.bits);
        EXPECT_EQ(w.sampleBytes, 100u * c.channels * c.bits / 8);
    }
    // A file cut short keeps its whole frames.
    std::string cut = MakeWave(2, 22050, 16, 100);
    // 100 frames of 4 bytes are 400; without the last 7 bytes 393 remain, which hold 98 whole
    // frames and one stray byte that is dropped. The header still announces the full size, so the
    // parser must go by the bytes present.
    cut.resize(cut.size() - 7);
    EXPECT_EQ(Parse(cut).sampleBytes, 98u * 4);
}

TEST(WaveFormat, RefusesWhatIsNotPcmWave) {
    std::string noData = MakeWave(1, 22050, 8, 10);
    noData.resize(36);
    std::string oddBlock = MakeWave(1, 22050, 16, 10);
    oddBlock[32] = 3;
    for (const std::string& bytes :
         {std::string(), std::string("RIFF\x10\0\0\0WAVX", 12), std::string("MThd this is music"),
          MakeWave(1, 22050, 12, 10), MakeWave(1, 22050, 16, 10, 440, 3),
          MakeWave(1, 22050, 16, 10, 440, 0x55), MakeWave(3, 22050, 8, 10), noData, oddBlock}) {
        EXPECT_EQ(ErrorNumberOf([&] { Parse(bytes); }), dx7::DSERR_BADFORMAT) << bytes.size();
    }
}

class SoundTest : public ::testing::Test {
  protected:
    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        WriteFile(path, bytes);
        return path;
    }
    std::shared_ptr<dx7::DirectSoundBuffer> Load(dx7::DirectSound& ds, const std::string& path) {
        dx7::DSBUFFERDESC desc;
        desc.lFlags = dx7::DSBCAPS_STATIC | dx7::DSBCAPS_CTRLFREQUENCY | dx7::DSBCAPS_CTRLPAN |
                      dx7::DSBCAPS_CTRLVOLUME;
        dx7::WAVEFORMATEX format;
        return ds.CreateSoundBufferFromFile(path, desc, format);
    }
    // The condition is asked again after the loop, so one that comes true during the last sleep
    // still counts.
    static bool WaitUntil(const std::function<bool()>& done, int ms) {
        for (int i = 0; i < ms / 5 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    }
    QTemporaryDir dir;
};

TEST_F(SoundTest, AWavePlaysStopsAndReplaysOnItsOwnChannel) {
    auto ds = dx7::CreateDirectX7()->DirectSoundCreate("");
    ds->SetCooperativeLevel(nullptr, dx7::DSSCL_PRIORITY);
    auto tone = Load(*ds, File("tone.wav", MakeWave(1, 22050, 8, 22050 / 10)));  // 0.1 s
    auto other = Load(*ds, File("other.wav", MakeWave(2, 44100, 16, 44100)));

    tone->Play(0);
    other->Play(0);
    EXPECT_TRUE(tone->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
    tone->Stop();
    tone->SetCurrentPosition(0);
    EXPECT_FALSE(tone->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());  // a channel of its own
    tone->Play(0);
    tone->Play(0);  // a replay cuts the earlier play off
    EXPECT_TRUE(tone->IsPlaying());
    EXPECT_TRUE(WaitUntil([&] { return !tone->IsPlaying(); }, 2000));  // played once

    tone->Play(dx7::DSBPLAY_LOOPING);
    // Three times the length of the tone: a play that did not loop would have ended by the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(tone->IsPlaying());
    tone->Stop();
    EXPECT_FALSE(tone->IsPlaying());
}

TEST_F(SoundTest, MissingAndWrongFilesGiveTheirCodes) {
    auto ds = dx7::CreateDirectX7()->DirectSoundCreate("");
    EXPECT_EQ(ErrorNumberOf([&] { Load(*ds, File("x", "")); }), dx7::DSERR_BADFORMAT);
    EXPECT_EQ(ErrorNumberOf([&] { Load(*ds, File("pic.wav", "BM not a wave")); }),
              dx7::DSERR_BADFORMAT);
    // A file that is not there gives the runtime's own code, not a DirectSound one, which tells it
    // apart from a file with the wrong contents.
    EXPECT_EQ(ErrorNumberOf([&] { Load(*ds, dir.filePath("none.wav").toStdString()); }),
              rt::kFileNotFound);
    EXPECT_EQ(ErrorNumberOf([&] { ds->SetCooperativeLevel(nullptr, 9); }), dx7::DSERR_INVALIDPARAM);
}

// A silent 8-bit mono wave of `frames` frames, cheap to build at any size.
std::string SilentWave(int rate, uint32_t frames) {
    // Samples of 8-bit waves are unsigned, so silence is the midpoint 128 and not 0.
    return WaveHeader(1, rate, 8, frames) + std::string(frames, static_cast<char>(128));
}

// What a sound costs is known before it is converted: one whose converted form would pass
// 64 MB is refused as a bad format (a 4 MB wave at 1000 Hz used to crash the game), and
// one within the limit loads whole.
TEST_F(SoundTest, ASoundWhoseConvertedFormWouldPass64MbIsRefused) {
    auto ds = dx7::CreateDirectX7()->DirectSoundCreate("");
    // The converted form takes 4 bytes a frame at 44100 Hz, so the limit of 64 MB is 16 << 20
    // frames: exactly that many load, and one more is refused. At lower rates the frames multiply:
    // 4 << 20 of them at 1000 Hz grow 44.1 times, to about 700 MB, while 60000 become 2,646,000
    // frames, or some 10 MB.
    const struct {
        const char* name;
        int rate;
        uint32_t frames;
        bool loads;
    } cases[] = {
        {"4 MB at 1000 Hz", 1000, 4u << 20, false},
        {"60 MB at 22050 Hz", 22050, 60u << 20, false},
        {"just over at 44100 Hz", 44100, (16u << 20) + 1, false},
        {"just within at 44100 Hz", 44100, 16u << 20, true},
        {"a minute at 1000 Hz", 1000, 60000, true},
    };
    for (const auto& c : cases) {
        const std::string bytes = SilentWave(c.rate, c.frames);
        const std::string path = File("big.wav", bytes);
        EXPECT_EQ(ErrorNumberOf([&] { Load(*ds, path); }), c.loads ? 0 : dx7::DSERR_BADFORMAT)
            << c.name;
        if (!c.loads) continue;
        // The converted sound is made in one buffer of its final size (no doubling on the
        // way), so a load needs the file and that buffer and little else.
        const dx7::WaveData wave =
            dx7::ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const std::vector<uint8_t> pcm = dx7::detail::ConvertWave(wave, 44100);
        const uint64_t expected = dx7::detail::ConvertedBytes(wave, 44100);
        // The capacity check below also caps the size at the predicted bytes, so the tolerance of
        // 4096 only allows the result to fall a little short.
        EXPECT_NEAR(static_cast<double>(pcm.size()), static_cast<double>(expected), 4096) << c.name;
        EXPECT_LE(pcm.capacity(), expected) << c.name;
    }
}

// Every encoding SDL reads, made by sox from one tone, loads, plays, and converts to what the
// 16-bit tone converts to, within what the encoding keeps of it.
TEST_F(SoundTest, EveryWaveEncodingSdlReadsIsConvertedAndPlayed) {
    const std::string source = dir.filePath("tone.wav").toStdString();
    const auto sox = [](const std::string& args) {
        return std::system(("sox " + args + " 2>/dev/null").c_str()) == 0;
    };
    if (!sox("-n -r 22050 -b 16 -c 2 " + source + " synth 4 sine 440 sine 660 vol 0.5"))
        GTEST_SKIP() << "sox is not installed";
    const auto convert = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const dx7::WaveData wave =
            dx7::ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        std::vector<uint8_t> pcm = dx7::detail::ConvertWave(wave, 44100);
        // Read from the file a piece at a time, it converts to the same.
        dx7::WaveData fromFile;
        EXPECT_EQ(dx7::detail::ConvertWaveFile(path, 44100, fromFile), pcm) << path;
        EXPECT_EQ(fromFile.formatTag, wave.formatTag);
        std::vector<int16_t> samples(pcm.size() / 2);
        std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
        return std::make_pair(wave, samples);
    };
    const std::vector<int16_t> tone = convert(source).second;
    auto ds = dx7::CreateDirectX7()->DirectSoundCreate("");
    const struct {
        const char* name;
        const char* encoding;
        int tag;
        double error;  // the root mean square of the difference, over the tone's
    } cases[] = {
        {"8-bit PCM", "-e unsigned -b 8", 1, 0.02},
        {"24-bit PCM", "-e signed -b 24", 1, 1e-4},
        {"32-bit PCM", "-e signed -b 32", 1, 1e-4},
        {"32-bit float", "-e floating-point -b 32", 3, 1e-4},
        {"A-law", "-e a-law", 6, 0.03},
        {"mu-law", "-e u-law", 7, 0.03},
        {"IMA ADPCM", "-e ima-adpcm", 0x11, 0.1},
        {"MS ADPCM", "-e ms-adpcm", 2, 0.1},
    };
    for (const auto& c : cases) {
        const std::string path = dir.filePath("encoded.wav").toStdString();
        ASSERT_TRUE(sox(source + " " + c.encoding + " " + path)) << c.name;
        const auto [wave, heard] = convert(path);
        EXPECT_EQ(wave.formatTag, c.tag) << c.name;
        EXPECT_EQ(wave.channels, 2) << c.name;
        ASSERT_NEAR(static_cast<double>(heard.size()), static_cast<double>(tone.size()), 2 * 1024)
            << c.name;
        double difference = 0, level = 0;
        for (size_t i = 0; i < std::min(heard.size(), tone.size()); ++i) {
            difference += std::pow(heard[i] - tone[i], 2);
            level += std::pow(tone[i], 2);
        }
        EXPECT_LT(std::sqrt(difference / level), c.error) << c.name;
        if (dx7::IsAdpcm(wave)) {
            // Decoded a piece of blocks at a time, it is what SDL makes of the whole file.
            SDL_AudioSpec spec{};
            Uint8* decoded = nullptr;
            Uint32 length = 0;
            ASSERT_TRUE(SDL_LoadWAV(path.c_str(), &spec, &decoded, &length)) << c.name;
            dx7::WaveData pcm = wave;
            pcm.encoding = dx7::WaveEncoding::kPcm;
            pcm.bitsPerSample = 16;
            pcm.blockAlign = 4;
            pcm.framesPerBlock = 1;
            pcm.samples = decoded;
            // SDL decodes the last block whole; the file's frame count ends it within it.
            pcm.sampleBytes = std::min<size_t>(length, size_t{wave.factFrames} * 4);
            const std::vector<uint8_t> whole = dx7::detail::ConvertWave(pcm, 44100);
            SDL_FreeWAV(decoded);
            EXPECT_EQ(whole.size(), heard.size() * 2) << c.name;
            std::vector<int16_t> wholeSamples(whole.size() / 2);
            std::memcpy(wholeSamples.data(), whole.data(), wholeSamples.size() * 2);
            int worst = 0;
            for (size_t i = 0; i < std::min(wholeSamples.size(), heard.size()); ++i)
                worst = std::max(worst, std::abs(wholeSamples[i] - heard[i]));
            EXPECT_EQ(worst, 0) << c.name;
        }
        EXPECT_GT(level, 1e6) << "the tone sounds";
        auto buffer = Load(*ds, path);
        buffer->Play(0);
        EXPECT_TRUE(buffer->IsPlaying()) << c.name;
        buffer->Stop();
    }
}

// Sets an environment variable for one test.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // had_ tells a variable that was unset from one that was empty, so the destructor can
        // remove the first and restore the second. Only the pointer to the name is kept, so the
        // name must outlive this object.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST_F(SoundTest, TheDiskDriverHearsTheSound) {
    const std::string out = dir.filePath("out.raw").toStdString();
    {
        // Destruction runs backwards: the tone and the DirectSound object go first, while both
        // variables are still set, and then the environment is restored.
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", out);
        auto ds = dx7::CreateDirectX7()->DirectSoundCreate("");
        auto tone = Load(*ds, File("tone.wav", MakeWave(1, 11025, 16, 11025 / 5)));
        tone->Play(0);
        EXPECT_TRUE(WaitUntil([&] { return !tone->IsPlaying(); }, 3000));
    }
    std::ifstream raw(out, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t s;
    while (raw.read(reinterpret_cast<char*>(&s), 2))
        samples.push_back(s);
    // 0.2 s at 44100 Hz in two channels is 17640 samples; the test wants more than half of them,
    // 8820, to be loud. Silence or sound in one channel alone would fall short.
    int loud = 0;
    for (int16_t v : samples)
        loud += std::abs(v) > 6000;
    // Most of 0.2 s of stereo: the half-scale tone is heard at 0.8 of its level (13107).
    EXPECT_GT(loud, 2 * 44100 / 10);
}

// SDL would put its own handlers in; a terminated game must end through the program's.
TEST_F(SoundTest, OpeningTheDeviceLeavesTheTerminateSignalsToTheProgram) {
    struct sigaction mine {
    }, before{}, after{};
    mine.sa_handler = [](int) {};
    sigemptyset(&mine.sa_mask);
    for (int signal : {SIGTERM, SIGINT}) {
        ASSERT_EQ(::sigaction(signal, &mine, &before), 0);
        {
            auto ds = dx7::CreateDirectX7()->DirectSoundCreate("");
            // With no new action given, this only reads the handler in force. It is read while the
            // DirectSound object is alive, since handlers put back on closing would hide a change.
            ASSERT_EQ(::sigaction(signal, nullptr, &after), 0);
        }
        EXPECT_EQ(after.sa_handler, mine.sa_handler) << signal;
        ::sigaction(signal, &before, nullptr);
    }
}

TEST_F(SoundTest, NoDeviceMeansNoDriver) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    EXPECT_EQ(ErrorNumberOf([] { dx7::CreateDirectX7()->DirectSoundCreate(""); }),
              dx7::DSERR_NODRIVER);
}

}  // namespace
