#pragma once
// Every SDL subsystem the layer uses starts here, so that SDL leaves SIGINT and SIGTERM to the
// program: its own handlers would turn them into SDL_QUIT events that nothing reads, and a
// terminated game would go on running.
#include <SDL.h>

namespace dx7::detail {

inline bool InitSdlSubSystem(Uint32 subsystems) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(subsystems) == 0;
}

}  // namespace dx7::detail
