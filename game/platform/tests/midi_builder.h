/*
 * Builds small, predictable MIDI files in memory, so tests need no files on disk. The track is put
 * together first, because its header must state its length in bytes.
 */
#pragma once
// Standard MIDI files for the tests: one track of `notes` notes, each `noteTicks` long, on
// channel 0 (piano), at a tempo given in microseconds per quarter note (0: none given).
#include <cstdint>
#include <string>

inline void PutBe32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xFF);
}
// Writes seven bits a byte, highest first, with the top bit set on all but the last: 192 becomes
// 0x81 0x40, and 0 a single zero byte.
inline void PutNumber(std::string& s, uint32_t v) {
    std::string bytes(1, static_cast<char>(v & 0x7F));
    while (v >>= 7)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    s += bytes;
}

// Notes follow each other without gaps, climbing from 60 to 71 and starting over. The tempo must
// fit in 24 bits and the division in 16, as higher bits are dropped.
inline std::string MakeMidi(int division, uint32_t tempo, int notes, uint32_t noteTicks,
                            bool endOfTrack = true) {
    std::string track;
    if (tempo) {
        PutNumber(track, 0);
        track += "\xFF\x51\x03";
        track += static_cast<char>(tempo >> 16);
        track += static_cast<char>((tempo >> 8) & 0xFF);
        track += static_cast<char>(tempo & 0xFF);
    }
    PutNumber(track, 0);
    track += std::string("\xC0\x00", 2);  // piano
    for (int i = 0; i < notes; ++i) {
        PutNumber(track, 0);
        track += "\x90";
        track += static_cast<char>(60 + i % 12);
        track += '\x64';
        PutNumber(track, noteTicks);
        track += "\x80";
        track += static_cast<char>(60 + i % 12);
        track += '\x40';
    }
    if (endOfTrack) {
        PutNumber(track, 0);
        track += std::string("\xFF\x2F\x00", 3);
    }
    std::string midi = "MThd";
    PutBe32(midi, 6);
    midi += std::string("\x00\x00\x00\x01", 4);
    midi += static_cast<char>(division >> 8);
    midi += static_cast<char>(division & 0xFF);
    midi += "MTrk";
    PutBe32(midi, static_cast<uint32_t>(track.size()));
    return midi + track;
}
