// Placeholder root object until the platform layer lands: a working tick count; every
// factory fails honestly.
#include "game/platform/dx7.h"
#include "runtime/clock.h"

namespace dx7 {
namespace {
// Each factory throws through Fail, which is why none has a return statement; the code passed
// depends on the subsystem asked for.
class PendingDX7 : public DirectX7 {
public:
    int32_t TickCount() override {
        // The count is cut to 32 bits: past 2,147,483,647 milliseconds, about 24.8 days, it turns
        // negative, so callers should compare differences.
        return static_cast<int32_t>(rt::CurrentClock().Milliseconds());
    }
    std::shared_ptr<DirectDraw7> DirectDrawCreate(const std::string&) override {
        Fail(DDERR_UNSUPPORTED, "DirectDraw is not built yet");
    }
    std::shared_ptr<DirectInput> DirectInputCreate() override {
        Fail(DDERR_UNSUPPORTED, "DirectInput is not built yet");
    }
    std::shared_ptr<DirectSound> DirectSoundCreate(const std::string&) override {
        Fail(DSERR_NODRIVER, "DirectSound is not built yet");
    }
    std::shared_ptr<DirectMusicLoader> DirectMusicLoaderCreate() override {
        Fail(DMUS_E_DRIVER_FAILED, "DirectMusic is not built yet");
    }
    std::shared_ptr<DirectMusicPerformance> DirectMusicPerformanceCreate() override {
        Fail(DMUS_E_DRIVER_FAILED, "DirectMusic is not built yet");
    }
};
}  // namespace

// Must throw on every path, since the value-returning factories above end with a call to it.
void Fail(int32_t code, const std::string& what) { throw rt::RuntimeError(code, what); }
std::shared_ptr<DirectX7> CreateDirectX7() { return std::make_shared<PendingDX7>(); }
// Input, cursor and sound calls are accepted and do nothing; ShowCursor returns 0 whichever way it
// is asked.
void SetKeyDown(int, bool) {}
void ReleaseAllKeys() {}
int ShowCursor(bool) { return 0; }
void Beep() {}
MemoryStatus GlobalMemoryStatus() { return {}; }
}  // namespace dx7
