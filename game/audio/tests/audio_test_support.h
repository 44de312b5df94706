#pragma once
// What the audio tests share: a program folder of crafted files, the log lines written
// during a test, small wave and MIDI files, and a recording stand-in for the platform.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/platform/dx7.h"

namespace audiotest {

// An 8-bit mono PCM wave file of `samples` samples: a square wave of the given amplitude
// (0..127) around the 128 midpoint, `period` samples long.
void WriteWav(const std::filesystem::path& file, int samples, int amplitude = 100, int period = 50,
              int rate = 22050);

// A type-0 standard MIDI file: `notes` quarter notes of middle C at `bpm`, with `division`
// ticks per quarter note.
void WriteMidi(const std::filesystem::path& file, int notes, int bpm = 120, int division = 96);

void WriteText(const std::filesystem::path& file, const std::string& text);

// Every call on the stand-in platform, in order, as short texts ("play sound/Dirt/b.wav 0").
extern std::vector<std::string> Calls;

// Failures the stand-in raises on request: the operation's name -> the result code.
extern std::map<std::string, int32_t> Failures;

// The piece lengths and tempos the stand-in reports, by file name (default 7680 ticks, 120).
struct Piece {
    int32_t ticks = 7680;
    double tempo = 120;
};
extern std::map<std::string, Piece> Pieces;

// The description and format of the last buffer created.
extern dx7::DSBUFFERDESC LastDesc;
extern dx7::WAVEFORMATEX LastFormat;

// Plays or ends pieces on the stand-in's heard performance.
void EndAllMusic();

std::shared_ptr<dx7::DirectX7> MakeFakeDX7();

// A fresh program folder, fresh audio state and a log mark for every test.
class AudioTest : public ::testing::Test {
  public:
    const std::filesystem::path& Folder() const { return folder_; }

  protected:
    void SetUp() override;
    void TearDown() override;

    // The log lines written since SetUp (or the last MarkLog), without their CR LF.
    std::vector<std::string> LogLines() const;
    void MarkLog();
    // Calls on the stand-in since SetUp, or since the last ClearCalls.
    void ClearCalls() { Calls.clear(); }

    // Sound.dat with these names, and each name as a wave file in each set folder.
    void MakeSoundSet(const std::vector<std::string>& names,
                      const std::vector<std::string>& sets = {"Dirt"});
    // The program folder's path as the log shows it.
    std::string Shown(const std::string& nameAsWritten) const;

    std::filesystem::path folder_;
    bool fakePlatform_ = true;

  private:
    size_t logMark_ = 0;
};

}  // namespace audiotest
