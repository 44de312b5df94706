#pragma once
// The factories behind the root object, one per service file.
#include <memory>

#include "game/platform/dx7.h"

namespace dx7::detail {

std::shared_ptr<DirectDraw7> MakeDirectDraw();
std::shared_ptr<DirectInput> MakeDirectInput();
std::shared_ptr<DirectSound> MakeDirectSound();
std::shared_ptr<DirectMusicLoader> MakeMusicLoader();
std::shared_ptr<DirectMusicPerformance> MakeMusicPerformance();

}  // namespace dx7::detail
