/*
 * Defines the sound and music factories so that each goes straight to Fail with a driver error
 * code, without making an object.
 */
#include "game/platform/factories.h"

namespace dx7::detail {
std::shared_ptr<DirectSound> MakeDirectSound() {
    Fail(DSERR_NODRIVER, "DirectSound is not built yet");
}
std::shared_ptr<DirectMusicLoader> MakeMusicLoader() {
    Fail(DMUS_E_DRIVER_FAILED, "DirectMusic is not built yet");
}
std::shared_ptr<DirectMusicPerformance> MakeMusicPerformance() {
    Fail(DMUS_E_DRIVER_FAILED, "DirectMusic is not built yet");
}
}  // namespace dx7::detail
