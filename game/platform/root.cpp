// The root object: the tick count and the factories of every service.
#include "game/platform/dx7.h"
#include "game/platform/factories.h"
#include "runtime/clock.h"

namespace dx7 {

int64_t DirectDraw7::RefreshOfNextFlip() {
    return rt::CurrentClock().Milliseconds();
}

namespace {

class Root : public DirectX7 {
  public:
    int32_t TickCount() override {
        // A signed 32-bit count, as the game keeps it; it wraps only after 24 days.
        return static_cast<int32_t>(rt::CurrentClock().Milliseconds() & 0x7FFFFFFF);
    }
    std::shared_ptr<DirectDraw7> DirectDrawCreate(const std::string& guid) override {
        if (!guid.empty()) Fail(DDERR_INVALIDPARAMS, "Only the default display driver exists");
        return detail::MakeDirectDraw();
    }
    std::shared_ptr<DirectInput> DirectInputCreate() override { return detail::MakeDirectInput(); }
    std::shared_ptr<DirectSound> DirectSoundCreate(const std::string& guid) override {
        if (!guid.empty()) Fail(DSERR_INVALIDPARAM, "Only the default sound device exists");
        return detail::MakeDirectSound();
    }
    std::shared_ptr<DirectMusicLoader> DirectMusicLoaderCreate() override {
        return detail::MakeMusicLoader();
    }
    std::shared_ptr<DirectMusicPerformance> DirectMusicPerformanceCreate() override {
        return detail::MakeMusicPerformance();
    }
};

}  // namespace

void Fail(int32_t code, const std::string& what) {
    throw rt::RuntimeError(code, what);
}

std::shared_ptr<DirectX7> CreateDirectX7() {
    static const std::shared_ptr<DirectX7> root = std::make_shared<Root>();
    return root;
}

}  // namespace dx7
