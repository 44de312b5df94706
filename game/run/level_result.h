#pragma once
// What one level gave: noted when it starts, told on the result card when it is left.
#include <cstdint>

#include "game/graphics/mod_gfx.h"

namespace ModMain {

// At the end of every level set-up: the points carried in and what the level's fruit is
// worth.
void NoteLevelStart();
// The level in play as it stands, its points counted from its start.
ModGFX::ResultCard CurrentLevelResult();
// After an exit has loaded the next level: its card shows over that level, which waits
// paused (clock, jobs and music stopped) until a key or a click goes on. When the exit
// ended the run instead (the completed screen, or a level file that cannot be read), the
// card stands over that screen until a key takes it away or a click ends the run.
void ShowLevelResult(const ModGFX::ResultCard& card);

// For the side panel: all the level's fruit is worth, the points got in it, and how many
// fruit are left on its grid.
int32_t LevelPointsTotal();
int32_t LevelPointsGot();
int32_t FruitLeft();

// The side panel beside the picture (on a screen wider than 4:3): the level's number and
// name, the clock, its points of its total, the fruit left and the best. Set on every frame
// of a level; the display repaints only what changed. Hidden on the title and end screens.
void ShowSidePanel();
void ClearSidePanel();
extern bool SidePanelOn;
// Asked on every pass of an end screen: free while no panel shows.
inline void HideSidePanel() {
    if (SidePanelOn) ClearSidePanel();
}

}  // namespace ModMain
