// Loading a MIDI piece, measuring its length on the probe performance.
#include <charconv>
#include <exception>
#include <string>
#include <string_view>

#include "game/audio/audio_errors.h"
#include "game/audio/mod_music.h"
#include "game/audio/music_state.h"
#include "game/log/mod_log.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/user_folders.h"

namespace ModMusic {

using ModLog::AddToLog;
using namespace State;

namespace {

constexpr int32_t kTicksPerQuarterNote = 768;
// The probe schedules the piece this far ahead, so it is measured without being heard.
constexpr int32_t kProbeLead = 2000;

// Plain decimal notation, never an exponent: 96, 12.5, 0.333333.
std::string PlainDecimal(double x) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 6);
    if (ec != std::errc()) return "0";
    std::string s(text, end);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

// A piece is named as a folder and a file in it ("music\title.mid"). The file part comes
// from a level file, so a name that would leave its folder is refused like a missing file.
bool StaysInItsFolder(std::string_view file) {
    const size_t cut = file.find_first_of("\\/");
    if (cut == std::string_view::npos) return rt::IsPlainFileName(file);
    return rt::IsPlainFileName(file.substr(0, cut)) && rt::IsPlainFileName(file.substr(cut + 1));
}

// The folder part of a resolved file, up to and including its last separator.
std::string FolderOf(const std::filesystem::path& path) {
    std::string folder = path.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

void MeasureOnProbe() {
    ProbePerformance->SetMasterAutoDownload(true);
    const int32_t now = ProbePerformance->GetMusicTime();
    ProbePerformance->PlaySegment(*MusicSegment, 0, now + kProbeLead);
    const double tempo = ProbePerformance->GetTempo(now + kProbeLead);
    const int32_t ticks = MusicSegment->GetLength();
    if (tempo == 0) throw rt::RuntimeError(rt::kDivisionByZero);
    MusicLengthSeconds = ticks / static_cast<double>(kTicksPerQuarterNote) * 60.0 / tempo;
    ProbePerformance->Stop(MusicSegment.get(), nullptr, 0, 0);
}

}  // namespace

void LoadMusic(const std::string& file) {
    if (State::MusicEnabled != rt::kTrue) return;
    AddToLog("DirectMusic Load Music", true, false);
    AddToLog(
        "Info: File requested was " + rt::DisplayPath(rt::DataFolderHolding(file), "\\" + file),
        true, true);
    try {
        if (MusicSegment && MusicSegmentState &&
            MusicPerformance->IsPlaying(MusicSegment.get(), MusicSegmentState.get()))
            MusicPerformance->Stop(MusicSegment.get(), MusicSegmentState.get(), 0, 0);
        AddToLog("Info: Existing Music was Stopped", true, true);

        MusicLoader.reset();
        MusicLoader = GameState::GetDX7().DirectMusicLoaderCreate();
        AddToLog("Cleared and recreated performance buffer", true, true);

        if (!StaysInItsFolder(file)) throw rt::RuntimeError(dx7::DMUS_E_FAILEDOPEN);
        const std::filesystem::path path = rt::FindDataFile(file);
        MusicSegment = MusicLoader->LoadSegment(path.string());
        AddToLog("File Segment Loaded", true, true);
        MusicLoader->SetSearchDirectory(FolderOf(path));

        MeasureOnProbe();
        MusicSegment->SetStandardMidiFile();
        AddToLog("Info: File Length is " + PlainDecimal(MusicLengthSeconds), true, true);
        TellRecordingNotices();
    } catch (...) {
        const int32_t number = audio::HandledErrorNumber();
        if (MusicSegment) {
            try {
                ProbePerformance->Stop(MusicSegment.get(), nullptr, 0, 0);
            } catch (const std::exception&) {
            }
        }
        const std::string reason = audio::HandledErrorReason();
        AddToLog("ERROR: DirectMusic failed to load the requested file", true, true);
        AddToLog("DirectMusic: " + ModLog::DMusicError(number), true, true);
        // Which file, and why, when the failure says more than its number.
        if (!reason.empty())
            AddToLog("WARNING: " + rt::DisplayPath(rt::DataFolderHolding(file), "\\" + file) +
                         ": " + reason,
                     true, true);
    }
}

}  // namespace ModMusic
