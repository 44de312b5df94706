// Starting, stopping and keeping the current piece playing.
#include <exception>

#include "game/audio/mod_music.h"
#include "game/audio/music_state.h"
#include "game/log/mod_log.h"
#include "runtime/convert.h"
#include "runtime/memory.h"

namespace ModMusic {

using namespace State;

namespace {
// A new piece frees the instruments of the one before once the synthesiser has changed over:
// by the second check after the start, at least a second has passed.
int g_checksToReturnMemory = 0;
}  // namespace

void TellRecordingNotices() {
    if (!MusicSegment) return;
    for (std::string line = MusicSegment->TakeNotice(); !line.empty();
         line = MusicSegment->TakeNotice())
        ModLog::AddToLog("WARNING: " + line, true, true);
}

void PlayMusic() {
    if (State::MusicEnabled != rt::kTrue || !MusicSegment) return;
    if (MusicPerformance->IsPlaying(MusicSegment.get(), MusicSegmentState.get()))
        MusicPerformance->Stop(MusicSegment.get(), MusicSegmentState.get(), 0, 0);
    MusicSegment->SetStartPoint(0);
    MusicSegmentState = MusicPerformance->PlaySegment(*MusicSegment, 0, 0);
    StartedSegment = MusicSegment;
    g_checksToReturnMemory = 2;
}

void StopMusic() {
    if (State::MusicEnabled != rt::kTrue || !MusicSegmentState) return;
    MusicPerformance->Stop(MusicSegment.get(), MusicSegmentState.get(), 0, 0);
}

void PauseMusic(bool paused) {
    if (State::MusicEnabled != rt::kTrue || !MusicPerformance) return;
    try {
        MusicPerformance->SetPaused(paused);
    } catch (const std::exception&) {
        // Music that cannot pause plays on; the game's pause still holds.
    }
}

void ResumeGivenUpMusic() {
    if (State::MusicEnabled != rt::kTrue || !MusicSegment || !MusicPerformance) return;
    try {
        MusicPerformance->KeepUp();
    } catch (const std::exception&) {
        // The once-a-second check tries again.
    }
}

void KeepMusicPlaying() {
    if (State::MusicEnabled != rt::kTrue) return;
    // Without a piece every step fails, and each failure is skipped.
    if (!MusicSegment) return;
    try {
        MusicPerformance->KeepUp();
        TellRecordingNotices();
    } catch (const std::exception&) {
    }
    bool playing = false;
    try {
        playing = MusicPerformance->IsPlaying(MusicSegment.get(), MusicSegmentState.get());
    } catch (const std::exception&) {
        // An unanswered question counts as a piece that has stopped.
    }
    if (playing) {
        if (g_checksToReturnMemory > 0 && --g_checksToReturnMemory == 0) rt::ReturnFreeMemory();
        return;
    }
    // A piece without length ends the moment it starts: replaying it every second would only
    // flood the synthesiser, so it plays once.
    try {
        if (MusicSegment->GetLength() == 0 && StartedSegment.lock() == MusicSegment) return;
    } catch (const std::exception&) {
    }
    try {
        MusicSegment->SetStartPoint(0);
    } catch (const std::exception&) {
    }
    try {
        const bool newPiece = StartedSegment.lock() != MusicSegment;
        MusicSegmentState = MusicPerformance->PlaySegment(*MusicSegment, 0, 0);
        StartedSegment = MusicSegment;
        if (newPiece) g_checksToReturnMemory = 2;
    } catch (const std::exception&) {
    }
}

}  // namespace ModMusic
