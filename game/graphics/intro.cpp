// The intro: the maker's splash, the "presents" picture and the title, each faded in and out
// through the gamma ramp, one step at a time; any key ends it.
#include "game/audio/mod_music.h"
#include "game/audio/mod_sound.h"
#include "game/graphics/gfx_log.h"
#include "game/graphics/gfx_state.h"
#include "game/graphics/mod_gfx.h"
#include "game/state/game_state.h"
#include "game/state/run_services.h"
#include "runtime/format.h"

namespace ModGFX {

using namespace dx7;

namespace {

int32_t Tick() {
    return GameState::GetDX7().TickCount();
}

// The fade's state: the three gamma offsets and the tick of the previous step.
struct Fade {
    int16_t red = 0, green = 0, blue = 0;
    int32_t last = 0;
    int32_t stepMs = 50;

    void Apply() const { SetAmbientGamma(red, green, blue); }
    void All(int16_t v) { red = green = blue = v; }

    // Runs one stage: while `holds`, each step due changes the offsets and applies them.
    // False when a key has ended the intro.
    template <typename Holds, typename Change>
    bool Stage(Holds holds, Change change) {
        while (holds()) {
            // Nothing changes on screen before the next step: wait for it, or for a key.
            ModMain::WaitForEvents(last + stepMs - Tick());
            const int32_t now = Tick();
            if (now >= last + stepMs) {
                last = now;
                change();
                Apply();
            }
            ModMain::DoEvents();
            if (GameState::IntroRunning != rt::kTrue) return false;
        }
        return true;
    }
};

int16_t Add(int16_t v, int d) {
    return static_cast<int16_t>(v + d);
}

void ShowPicture(const Surface& picture, const RECT& source, int32_t x, int32_t y) {
    Use(BackBuffer).BltFast(x, y, Use(picture), source, DDBLTFAST_WAIT);
    Use(PrimarySurf).Flip(nullptr, DDFLIP_WAIT);
}

}  // namespace

void PlayIntro() {
    try {
        LogHead("Starting Games Intro Sequence...");
        GameState::IntroRunning = rt::kTrue;
        Fade f;
        f.stepMs = GammaSupported == rt::kTrue ? 50 : 25;
        const int32_t start = Tick();

        // The maker's splash fades in red, then green, then blue, and out together.
        Use(BackBuffer).BltColorFill(RECT{0, 0, 640, 480}, 0);
        f.All(-99);
        f.Apply();
        ShowPicture(SoftwareSurf, RECT{0, 0, 185, 150}, 227, 165);
        if (!f.Stage([&] { return f.red < 0; }, [&] { f.red = Add(f.red, 2); })) return;
        if (!f.Stage([&] { return f.green < 0; }, [&] { f.green = Add(f.green, 2); })) return;
        if (!f.Stage([&] { return f.blue < 0; }, [&] { f.blue = Add(f.blue, 2); })) return;
        f.All(3);
        if (!f.Stage([&] { return f.red > -96; }, [&] { f.All(Add(f.red, -3)); })) return;

        // "Presents" fades in green first, then red and blue together.
        Use(BackBuffer).BltColorFill(RECT{0, 0, 640, 480}, 0);
        f.All(-99);
        f.Apply();
        ShowPicture(PresentsSurf, RECT{0, 0, 640, 120}, 0, 180);
        if (!f.Stage([&] { return f.green < 0; }, [&] { f.green = Add(f.green, 2); })) return;
        if (!f.Stage([&] { return f.blue < 0; },
                     [&] {
                         f.blue = Add(f.blue, 2);
                         f.red = Add(f.red, 2);
                     })) {
            return;
        }
        if (!f.Stage([&] { return f.blue > -96; },
                     [&] {
                         f.red = Add(f.red, -3);
                         f.green = Add(f.green, -3);
                         f.blue = Add(f.blue, -3);
                     })) {
            return;
        }

        ModSound::PlaySound(false, 0);
        if (ModMain::MusicCheckValue() == 1) ModMusic::PlayMusic();

        // The title, with the credits at their top, fades in all three together.
        f.All(-99);
        f.Apply();
        DirectDrawSurface7& back = Use(BackBuffer);
        back.BltFast(0, 300, Use(CreditSurf), RECT{0, 0, 640, 180}, DDBLTFAST_WAIT);
        back.BltFast(0, 0, Use(MainSurf), RECT{0, 0, 640, 300}, DDBLTFAST_WAIT);
        Use(PrimarySurf).Flip(nullptr, DDFLIP_WAIT);
        if (!f.Stage([&] { return f.blue < 0; }, [&] { f.All(Add(f.blue, 2)); })) return;

        GameState::IntroRunning = rt::kFalse;
        const int32_t lasted = Tick() - start;
        LogLine("Intro Sequence Lasted " + rt::Str(lasted) + " milliseconds");
        LogLine("Intro Sequence Lasted " + rt::Format(lasted / 1000.0, "##.0") + " seconds");
    } catch (const rt::RuntimeError&) {
        GameState::IntroRunning = rt::kFalse;
        LogLine("ERROR: Could not complete Intro Sequence...");
    }
}

}  // namespace ModGFX
