/*
 * Defines the variables that music set-up, playback and shut-down share, with the MusicEnabled
 * flag as the gate for playing, and puts them back to their start values.
 */
#include "game/audio/music_state.h"

#include "game/audio/mod_music.h"
#include "runtime/convert.h"

namespace ModMusic {
namespace State {

int16_t MusicEnabled = rt::kFalse;
std::shared_ptr<dx7::DirectMusicLoader> MusicLoader;
std::shared_ptr<dx7::DirectMusicPerformance> MusicPerformance;
std::shared_ptr<dx7::DirectMusicPerformance> ProbePerformance;
std::shared_ptr<dx7::DirectMusicSegment> MusicSegment;
std::shared_ptr<dx7::DirectMusicSegmentState> MusicSegmentState;
// Weak, so remembering a piece does not keep it loaded; once it is gone, lock() gives null and the
// next piece counts as new.
std::weak_ptr<dx7::DirectMusicSegment> StartedSegment;
double MusicLengthSeconds = 0;

void Reset() {
    MusicSegmentState.reset();
    MusicSegment.reset();
    StartedSegment.reset();
    MusicPerformance.reset();
    ProbePerformance.reset();
    MusicLoader.reset();
    MusicLengthSeconds = 0;
    MusicEnabled = rt::kFalse;
}

}  // namespace State

bool MusicEnabled() {
    return State::MusicEnabled == rt::kTrue;
}

}  // namespace ModMusic
