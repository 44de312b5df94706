// What is heard: with SDL's disk driver every sample the mixer sends to the device lands in
// a file, so the tests read back what a player would hear.
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "game/audio/mod_music.h"
#include "game/audio/mod_sound.h"
#include "game/audio/tests/audio_test_support.h"
#include "game/platform/mix_limiter.h"
#include "runtime/error.h"

namespace audiotest {
namespace {

// Loudness of a stretch of 16-bit samples.
struct Level {
    double rms = 0;
    int peak = 0;
};

class Heard : public AudioTest {
  protected:
    Heard() { fakePlatform_ = false; }

    void SetUp() override {
        AudioTest::SetUp();
        capture_ = folder_.parent_path() / "heard.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", capture_.c_str(), 1);
    }
    void TearDown() override {
        ModSound::ShutDownSound();
        ModMusic::ShutDownMusic();
        AudioTest::TearDown();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    static void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Samples per second of all channels together, as the device was opened.
    static double SamplesPerSecond() {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) == 0) return 0;
        return static_cast<double>(rate) * channels;
    }
    // Every sample captured so far.
    std::vector<int16_t> Captured() const {
        std::ifstream in(capture_, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    static Level Measure(const std::vector<int16_t>& s, size_t from, size_t to) {
        Level level;
        to = std::min(to, s.size());
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
            sum += static_cast<double>(s[i]) * s[i];
            level.peak = std::max(level.peak, std::abs(static_cast<int>(s[i])));
        }
        if (to > from) level.rms = std::sqrt(sum / static_cast<double>(to - from));
        return level;
    }
    // The first sample louder than the threshold, or the end.
    static size_t FirstSound(const std::vector<int16_t>& s, size_t from = 0, int threshold = 500) {
        for (size_t i = from; i < s.size(); ++i)
            if (std::abs(static_cast<int>(s[i])) > threshold) return i;
        return s.size();
    }

    std::filesystem::path capture_;
};

TEST_F(Heard, SoundThreePlaysReplaysWithoutOverlapAndStopsToSilence) {
    // Sound 3 lasts half a second: a square wave, so that two plays at once would sum.
    MakeSoundSet({"1.wav", "2.wav", "3.wav", "4.wav"});
    WriteWav(folder_ / "sound/Dirt/3.wav", 11025, 60, 50);
    ModSound::InitSound();
    ASSERT_TRUE(ModSound::SoundEnabled());
    const double rate = SamplesPerSecond();
    ASSERT_GT(rate, 0);

    ModSound::PlaySound(false, 3);
    Wait(150);
    ModSound::PlaySound(false, 3);  // a replay in the middle cuts the first play off
    Wait(250);
    ModSound::StopSound(3);
    Wait(300);

    const auto s = Captured();
    const size_t start = FirstSound(s);
    ASSERT_LT(start, s.size()) << "nothing was heard";
    const auto firstPlay = Measure(s, start, start + static_cast<size_t>(0.1 * rate));
    const auto afterReplay = Measure(s, start + static_cast<size_t>(0.2 * rate),
                                     start + static_cast<size_t>(0.35 * rate));
    EXPECT_GT(firstPlay.rms, 1000);
    EXPECT_GT(afterReplay.rms, 1000) << "the replay is heard";
    EXPECT_LT(afterReplay.peak, firstPlay.peak * 1.25) << "two plays of sound 3 overlapped";
    const auto tail = Measure(s, s.size() - static_cast<size_t>(0.15 * rate), s.size());
    EXPECT_EQ(tail.peak, 0) << "sound 3 is still heard after its stop";
}

TEST_F(Heard, AMidiPieceIsHeardAndSilenceFollowsItsStop) {
    WriteMidi(folder_ / "music" / "Cave.mid", 16, 240);
    ModMusic::InitMusic();
    ModMusic::LoadMusic("music\\Cave.mid");
    ModMusic::SetMusicVolume(75);
    ModMusic::PlayMusic();
    Wait(1000);
    const double rate = SamplesPerSecond();
    ASSERT_GT(rate, 0);
    const auto playing = Captured();
    ModMusic::StopMusic();
    Wait(800);
    const auto s = Captured();

    const size_t start = FirstSound(playing);
    ASSERT_LT(start, playing.size()) << "the piece was not heard";
    const auto music = Measure(playing, start, playing.size());
    EXPECT_GT(music.rms, 100);
    const auto tail = Measure(s, s.size() - static_cast<size_t>(0.2 * rate), s.size());
    EXPECT_LT(tail.rms, music.rms / 100) << "the piece is still heard after its stop";
}

// Fruit eaten one after another over music: a sound at full scale thirty times in a row. The
// mix keeps its headroom, so no sample clips, and the sound stays about as loud as its file.
TEST_F(Heard, FullScaleSoundsOverMusicNeverClip) {
    MakeSoundSet({"1.wav", "2.wav", "3.wav", "4.wav"});
    WriteWav(folder_ / "sound/Dirt/3.wav", 11025, 127, 50);  // half a second, square, full scale
    WriteMidi(folder_ / "music" / "Cave.mid", 16, 240);
    ModSound::InitSound();
    ModMusic::InitMusic();
    ASSERT_TRUE(ModSound::SoundEnabled());
    ModMusic::LoadMusic("music\\Cave.mid");
    ModMusic::SetMusicVolume(100);
    ModMusic::PlayMusic();
    Wait(300);
    for (int fruit = 0; fruit < 30; ++fruit) {
        ModSound::PlaySound(false, 3);
        Wait(67);
    }
    ModMusic::StopMusic();
    Wait(200);
    const double rate = SamplesPerSecond();
    ASSERT_GT(rate, 0);

    const auto s = Captured();
    const size_t start = FirstSound(s, 0, 20000);
    ASSERT_LT(start, s.size()) << "the sound was not heard";
    int clipped = 0;
    for (int16_t v : s)
        clipped += v >= 32767 || v == -32768;
    EXPECT_EQ(clipped, 0);
    EXPECT_LE(Measure(s, 0, s.size()).peak, dx7::detail::MixLimiter::kCeiling);
    // The wave's own level is 127/128 of full scale; three decibels under it is 0.708 of that.
    const auto sounds = Measure(s, start, start + static_cast<size_t>(1.5 * rate));
    EXPECT_GT(sounds.rms, 0.708 * 32512);
}

}  // namespace
}  // namespace audiotest
