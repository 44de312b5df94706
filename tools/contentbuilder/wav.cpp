/*
 * Turns a text list of sounds into wave-file bytes in three steps that share no state:
 * ReadSoundSource parses recipes, Synthesise mixes one recipe into samples, and EncodeWav8 packs
 * samples as 8-bit PCM. Inside Synthesise, AddTone sums each tone into one growing buffer. The
 * final level is known only once the last tone is in, so scaling and the edge fades run as a
 * second pass over the finished mix.
 */
#include "tools/contentbuilder/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/contentbuilder/source_text.h"

namespace content {
namespace {

constexpr double kAttack = 0.004;    // seconds of rise at the start of each tone
constexpr double kRelease = 0.012;   // seconds of fall at the end of each tone
constexpr double kEdgeFade = 0.003;  // the whole sound's own fade in and out
constexpr double kPeak = 0.75;       // headroom for the music mixed under the effects

// A fixed-seed generator, so noise is the same in every build.
class Lcg {
  public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    double Next() {  // -1..1
        // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus. Next drops
        // the low 8 bits and maps the remaining 24 to -1 up to just under 1.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

  private:
    uint32_t state_;
};

double Oscillator(Wave wave, double phase) {  // phase in cycles
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * std::numbers::pi * p);
        case Wave::Triangle:
            // Runs from -1 at p = 0 through 0 at 0.25 to 1 at 0.5, then back down. The non-zero
            // start is hidden by the attack ramp in AddTone.
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Square: {
            // A few odd harmonics only: square-ish without the harsh aliasing of a hard edge.
            double s = 0;
            for (int h = 1; h <= 7; h += 2)
                s += std::sin(2 * std::numbers::pi * p * h) / h;
            return s * 0.9;
        }
        case Wave::Saw: {
            double s = 0;
            for (int h = 1; h <= 6; ++h)
                s += std::sin(2 * std::numbers::pi * p * h) / h;
            return s * 0.6;
        }
        case Wave::Noise:
            // AddTone makes noise itself and does not call this function for it.
            return 0;
    }
    return 0;
}

void AddTone(const Tone& t, uint32_t seed, std::vector<double>& out) {
    const int first = static_cast<int>(std::lround(t.start * kSampleRate));
    const int count = static_cast<int>(std::lround(t.length * kSampleRate));
    Lcg noise(seed);
    double phase = 0, low = 0;
    for (int i = 0; i < count; ++i) {
        const double time = static_cast<double>(i) / kSampleRate;
        const double f = t.startHz + (t.endHz - t.startHz) * time / std::max(t.length, 1e-9);
        double sample;
        if (t.wave == Wave::Noise) {
            // One-pole low-pass: the frequency sets the noise's colour.
            const double a = 1 - std::exp(-2 * std::numbers::pi * f / kSampleRate);
            low += a * (noise.Next() - low);
            // A lower cut-off leaves quieter noise, so the level is raised by 1/sqrt(a), at most
            // threefold. At 1000 Hz a is about 0.25 and the boost about 2; the cap takes over
            // below roughly 413 Hz.
            sample = low * std::min(3.0, 1.0 / std::sqrt(a));
        } else {
            const double vib =
                1 + t.vibratoDepth * std::sin(2 * std::numbers::pi * t.vibratoHz * time);
            // The phase is accumulated step by step, not computed as f * time, so a gliding or
            // vibrating pitch changes speed without a jump in the waveform.
            phase += f * vib / kSampleRate;
            sample = Oscillator(t.wave, phase);
        }
        double env = t.volume;
        if (time < kAttack) env *= time / kAttack;
        const double left = t.length - time;
        if (left < kRelease) env *= std::max(0.0, left / kRelease);
        // After `decay` seconds the level is down to 1/e, about 37 percent.
        if (t.decay > 0) env *= std::exp(-time / t.decay);
        const size_t at = static_cast<size_t>(first + i);
        // Tones may start in any order, overlap or leave gaps: the buffer grows with zeros as
        // needed and samples are added, not assigned.
        if (at >= out.size()) out.resize(at + 1, 0.0);
        out[at] += sample * env;
    }
}

Wave ParseWave(const std::string& w, const std::filesystem::path& file, int line) {
    if (w == "sine") return Wave::Sine;
    if (w == "triangle") return Wave::Triangle;
    if (w == "square") return Wave::Square;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    throw SourceError(file, line, "unknown wave \"" + w + "\"");
}

// Lowest byte first, as RIFF requires: 22050 (0x5622) becomes 22 56 00 00.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::vector<double> Synthesise(const SoundRecipe& recipe) {
    std::vector<double> out;
    // Each tone gets its own seed, so two noise tones in one sound do not repeat the same
    // sequence, yet every run gives the same samples.
    uint32_t seed = 12345;
    for (const Tone& t : recipe.tones)
        AddTone(t, seed++, out);
    double peak = 0;
    for (double v : out)
        peak = std::max(peak, std::abs(v));
    // Volumes matter only relative to the other tones of the same sound: a lone tone at 0.2 is
    // scaled up as far as one at 1.0. A silent mix gets gain 0 instead of a division by zero.
    const double gain = peak > 0 ? kPeak / peak : 0;
    const double edge = kEdgeFade * kSampleRate;
    for (size_t i = 0; i < out.size(); ++i) {
        double g = gain;
        const double fromEnd = static_cast<double>(out.size() - 1 - i);
        // The edge is about 66 samples long. The factor is 0 at the first and last sample and the
        // smaller ramp wins, so even a very short sound starts and ends at silence.
        g *= std::min({1.0, static_cast<double>(i) / edge, fromEnd / edge});
        out[i] *= g;
    }
    return out;
}

std::string EncodeWav8(const std::vector<double>& samples) {
    const auto n = static_cast<uint32_t>(samples.size());
    std::string s = "RIFF";
    // The size counts everything after this field: 4 bytes of WAVE, 24 of format chunk, 8 of data
    // header, the samples and the pad byte. Three samples give 36 + 3 + 1 = 40, while the data
    // chunk's own size stays 3.
    PutU32(s, 36 + n + (n & 1));
    s += "WAVEfmt ";
    PutU32(s, 16);
    PutU16(s, 1);            // PCM
    PutU16(s, 1);            // mono
    PutU32(s, kSampleRate);  // samples per second
    PutU32(s, kSampleRate);  // bytes per second
    PutU16(s, 1);            // block align
    PutU16(s, 8);            // bits per sample
    s += "data";
    PutU32(s, n);
    for (double v : samples) {
        // 8-bit PCM is unsigned with silence at 128, so -1, 0 and 1 become 1, 128 and 255.
        const long q = std::lround(128.0 + 127.0 * std::clamp(v, -1.0, 1.0));
        s.push_back(static_cast<char>(static_cast<uint8_t>(std::clamp(q, 0L, 255L))));
    }
    if (n & 1) s.push_back(static_cast<char>(128));  // RIFF chunks are padded to even sizes
    return s;
}

std::vector<SoundRecipe> ReadSoundSource(const std::filesystem::path& file) {
    std::vector<SoundRecipe> sounds;
    for (const auto& line : ReadSourceLines(file)) {
        const auto w = SplitWords(StripComment(line.text));
        if (w.empty()) continue;
        const int n = line.number;
        if (w[0] == "sound") {
            if (w.size() != 2) throw SourceError(file, n, "sound: expected a file name");
            sounds.push_back({w[1], {}});
        } else if (w[0] == "tone") {
            if (sounds.empty()) throw SourceError(file, n, "tone before any sound");
            // The count includes the word "tone": 7 words without decay, 8 with it, 10 with
            // vibrato. Nine would be a vibrato rate without its depth.
            if (w.size() < 7 || w.size() == 9 || w.size() > 10)
                throw SourceError(file, n,
                                  "tone: WAVE START_HZ END_HZ START LENGTH VOLUME [DECAY "
                                  "[VIBRATO_HZ DEPTH]]");
            Tone t;
            t.wave = ParseWave(w[1], file, n);
            t.startHz = ParseDouble(w[2], file, n);
            t.endHz = ParseDouble(w[3], file, n);
            t.start = ParseDouble(w[4], file, n);
            t.length = ParseDouble(w[5], file, n);
            t.volume = ParseDouble(w[6], file, n);
            if (w.size() > 7) t.decay = ParseDouble(w[7], file, n);
            if (w.size() > 9) {
                t.vibratoHz = ParseDouble(w[8], file, n);
                t.vibratoDepth = ParseDouble(w[9], file, n);
            }
            // AddTone relies on this: a negative start would turn into a huge index when cast to
            // size_t.
            if (t.length <= 0 || t.length > 3 || t.start < 0)
                throw SourceError(file, n, "tone: a sound is short (length up to 3 s)");
            sounds.back().tones.push_back(t);
        } else {
            throw SourceError(file, n, "unknown key \"" + w[0] + "\"");
        }
    }
    return sounds;
}

}  // namespace content
