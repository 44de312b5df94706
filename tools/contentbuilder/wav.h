#pragma once
// Sound effects: a small synthesiser of tones and noise, and the 8-bit mono 22,050 Hz PCM
// wave files the game loads into its sound buffers.
#include <filesystem>
#include <string>
#include <vector>

namespace content {

constexpr int kSampleRate = 22050;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One voice of a sound: a wave gliding from startHz to endHz (for noise, the low-pass
// cut-off), beginning `start` seconds into the sound and lasting `length` seconds. Its
// level rises over a few milliseconds, decays exponentially with the time constant `decay`
// (0: held), and falls to silence over its last milliseconds, so it never clicks.
struct Tone {
    Wave wave = Wave::Sine;
    double startHz = 440, endHz = 440;
    double start = 0, length = 0.1;
    double volume = 1;
    double decay = 0;
    double vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the frequency
};

struct SoundRecipe {
    std::string fileName;  // "fruit.wav"
    std::vector<Tone> tones;
};

// Mixes the tones to samples in -1..1 with a short fade at both ends and the peak set to a
// fixed level, so every sound of every set is equally loud.
std::vector<double> Synthesise(const SoundRecipe& recipe);

// The bytes of a RIFF WAVE file: PCM, 1 channel, 22,050 samples per second, 8 bits.
std::string EncodeWav8(const std::vector<double>& samples);

// "sound NAME" starts a sound, "tone WAVE START_HZ END_HZ START LENGTH VOLUME [DECAY
// [VIBRATO_HZ VIBRATO_DEPTH]]" adds a voice to it.
std::vector<SoundRecipe> ReadSoundSource(const std::filesystem::path& file);

}  // namespace content
