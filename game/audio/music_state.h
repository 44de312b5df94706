#pragma once
// The music module's own state (not part of the shared game state).
#include <cstdint>
#include <memory>

#include "game/platform/dx7.h"

namespace ModMusic::State {

// Flag: true once the set-up has completed.
extern int16_t MusicEnabled;
// Loads MIDI files as segments; a new one for every load.
extern std::shared_ptr<dx7::DirectMusicLoader> MusicLoader;
// The performance that is heard.
extern std::shared_ptr<dx7::DirectMusicPerformance> MusicPerformance;
// A second performance, only for measuring a piece while it loads; never heard.
extern std::shared_ptr<dx7::DirectMusicPerformance> ProbePerformance;
// The current piece and the state of its last start.
extern std::shared_ptr<dx7::DirectMusicSegment> MusicSegment;
extern std::shared_ptr<dx7::DirectMusicSegmentState> MusicSegmentState;
// The piece last started, so that a piece without length is played only once.
extern std::weak_ptr<dx7::DirectMusicSegment> StartedSegment;
// The current piece's length in seconds; only logged.
extern double MusicLengthSeconds;

// Back to the program-start state, releasing everything (for tests).
void Reset();

}  // namespace ModMusic::State
