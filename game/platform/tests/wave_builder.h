#pragma once
// Builds wave and MIDI files in memory for the tests.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

inline void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// The RIFF header of a PCM wave whose data chunk holds dataBytes bytes.
inline std::string WaveHeader(int channels, int rate, int bits, size_t dataBytes,
                              uint16_t tag = 1) {
    std::string w = "RIFF";
    Put32(w, static_cast<uint32_t>(36 + dataBytes));
    w += "WAVEfmt ";
    Put32(w, 16);
    Put16(w, tag);
    Put16(w, static_cast<uint32_t>(channels));
    Put32(w, static_cast<uint32_t>(rate));
    Put32(w, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(w, static_cast<uint32_t>(channels * bits / 8));
    Put16(w, static_cast<uint32_t>(bits));
    w += "data";
    Put32(w, static_cast<uint32_t>(dataBytes));
    return w;
}

// A sine tone of `frames` frames as a PCM wave file.
inline std::string MakeWave(int channels, int rate, int bits, int frames, double hz = 440,
                            uint16_t tag = 1) {
    std::string data;
    for (int i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * M_PI * hz * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                data += static_cast<char>(static_cast<uint8_t>(128 + std::lround(v * 127)));
            } else {
                Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
            }
        }
    }
    return WaveHeader(channels, rate, bits, data.size(), tag) + data;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
