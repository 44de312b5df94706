// zvdemo: the platform layer on its own. Takes the screen as the game does, moves a sprite
// over a tiled background with text, fades the picture through the gamma ramp, plays a
// sound now and then and a MIDI tune throughout. Escape quits; so does --seconds N.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/platform/dx7.h"
#include "game/platform/tests/midi_builder.h"
#include "game/platform/tests/wave_builder.h"
#include "runtime/error.h"

namespace {

// Packs 8-bit channels, each 0..255, into the 16-bit pixel of the display mode set in main: 5 bits
// red, 6 green, 5 blue. For 40, 90, 60 the fields are 5, 22 and 7, giving 0x2AC7.
constexpr uint16_t Rgb565(int r, int g, int b) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

std::shared_ptr<dx7::DirectDrawSurface7> Surface(dx7::DirectDraw7& dd, int w, int h) {
    dx7::DDSURFACEDESC2 desc;
    // The flags name the fields of the description that count; a width or height set without its
    // flag would be ignored.
    desc.lFlags = dx7::DDSD_CAPS | dx7::DDSD_WIDTH | dx7::DDSD_HEIGHT;
    desc.lWidth = w;
    desc.lHeight = h;
    return dd.CreateSurface(desc);
}

// A little tune: a rising and falling arpeggio, four bars at 140 beats per minute.
std::string Tune() {
    // The tempo is given as microseconds per beat: 60000000 / 140 is 428571.
    std::string midi = MakeMidi(768, 60000000 / 140, 32, 192);
    return midi;
}

// Shared ownership keeps the sound objects alive after StartAudio returns. Members that a failed
// start did not reach stay empty, so main tests the chime before using it.
struct Audio {
    std::shared_ptr<dx7::DirectSound> sound;
    std::shared_ptr<dx7::DirectSoundBuffer> chime;
    std::shared_ptr<dx7::DirectMusicPerformance> music;
    std::shared_ptr<dx7::DirectMusicSegment> tune;
    std::shared_ptr<dx7::DirectMusicSegmentState> state;
};

// The loaders take file paths, so the generated wave and tune are first written into dir, which
// main keeps until the program ends. A RuntimeError from the sound calls is only reported, and the
// demo carries on with whatever was created before it.
Audio StartAudio(dx7::DirectX7& dx, QWidget& window, const QTemporaryDir& dir) {
    Audio a;
    const std::string wave = dir.filePath("chime.wav").toStdString();
    const std::string midi = dir.filePath("tune.mid").toStdString();
    WriteFile(wave, MakeWave(1, 22050, 16, 22050 / 4, 880));
    WriteFile(midi, Tune());
    try {
        a.sound = dx.DirectSoundCreate("");
        a.sound->SetCooperativeLevel(&window, dx7::DSSCL_PRIORITY);
        dx7::DSBUFFERDESC desc;
        dx7::WAVEFORMATEX format;
        a.chime = a.sound->CreateSoundBufferFromFile(wave, desc, format);
        a.music = dx.DirectMusicPerformanceCreate();
        a.music->Init(nullptr, nullptr);
        a.music->SetPort(-1, 80);
        a.music->SetMasterVolume(150);
        auto loader = dx.DirectMusicLoaderCreate();
        a.tune = loader->LoadSegment(midi);
        a.state = a.music->PlaySegment(*a.tune, 0, 0);
    } catch (const rt::RuntimeError& e) {
        std::fprintf(stderr, "zvdemo: no sound (%s, 0x%08X)\n", e.Description().c_str(),
                     static_cast<unsigned>(e.Number()));
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    dx7::InstallFontSubstitutions();
    double seconds = 0;
    // Stopping one short of argc guarantees a value after the option, so a trailing --seconds is
    // ignored. A value that is not a number reads as 0, which means no time limit.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--seconds") seconds = std::atof(argv[i + 1]);
    }
    // Locals are destroyed in reverse order, so the folder and the window outlive the DirectX and
    // audio objects declared below that use them.
    QTemporaryDir dir;
    QWidget window;
    window.setWindowTitle("zvdemo");
    auto dx = dx7::CreateDirectX7();
    auto dd = dx->DirectDrawCreate("");
    // Exclusive full-screen access has to come first: changing the display mode and creating a
    // flipping primary surface both depend on it.
    dd->SetCooperativeLevel(&window,
                            dx7::DDSCL_FULLSCREEN | dx7::DDSCL_EXCLUSIVE | dx7::DDSCL_ALLOWMODEX);
    dd->SetDisplayMode(640, 480, 16, 0, 0);
    dx7::DDSURFACEDESC2 desc;
    desc.lFlags = dx7::DDSD_CAPS | dx7::DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.lCaps = dx7::DDSCAPS_PRIMARYSURFACE | dx7::DDSCAPS_FLIP | dx7::DDSCAPS_COMPLEX;
    desc.lBackBufferCount = 1;
    auto primary = dd->CreateSurface(desc);
    // The back buffer was created along with the primary. The same object remains the drawing
    // target after every Flip, which exchanges the memory behind the two surfaces.
    auto back = primary->GetAttachedSurface({dx7::DDSCAPS_BACKBUFFER});
    auto gamma = primary->GetDirectDrawGammaControl();
    dx7::DDGAMMARAMP saved;
    gamma->GetGammaRamp(0, saved);

    // The background: a checkerboard of two tiles; the sprite: a ringed disc on black.
    auto tiles = Surface(*dd, 32, 16);
    tiles->BltColorFill({0, 0, 16, 16}, Rgb565(40, 90, 60));
    tiles->BltColorFill({16, 0, 32, 16}, Rgb565(60, 120, 80));
    tiles->BltColorFill({2, 2, 14, 14}, Rgb565(50, 100, 70));
    auto sprite = Surface(*dd, 32, 32);
    sprite->BltColorFill({0, 0, 32, 32}, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The centre of 32 pixels lies between pixels 15 and 16, hence 15.5. Radii below 10
            // give the disc, 10 to 15 the ring, and the corners stay black.
            const double r = std::hypot(x - 15.5, y - 15.5);
            if (r < 15) {
                const uint16_t c = r < 10 ? Rgb565(250, 200, 40) : Rgb565(220, 60, 40);
                sprite->BltColorFill({x, y, x + 1, y + 1}, c);
            }
        }
    }
    // Pixels of value 0 are skipped when blitting with the source key, so the black around the
    // disc does not show.
    sprite->SetColorKey(dx7::DDCKEY_SRCBLT, {0, 0});

    auto input = dx->DirectInputCreate();
    auto keyboard = input->CreateDevice("GUID_SysKeyboard");
    keyboard->SetCommonDataFormat(dx7::DIFORMAT_KEYBOARD);
    keyboard->SetCooperativeLevel(&window, dx7::DISCL_NONEXCLUSIVE | dx7::DISCL_BACKGROUND);
    // The data format and cooperative level must be set before the device is acquired.
    keyboard->Acquire();

    Audio audio = StartAudio(*dx, window, dir);
    dx7::ShowCursor(false);

    const int32_t start = dx->TickCount();
    // Two seconds in the past, so the first chime sounds on the first frame.
    int32_t lastChime = start - 2000;
    int frames = 0;
    back->SetFontTransparency(true);
    for (;;) {
        // There is no app.exec(), so window events are handled only here.
        QApplication::processEvents();
        // The window may not be visible before the first frame, so its absence counts as closing
        // only after something was shown.
        if (!window.isVisible() && frames > 0) break;
        if (dd->TestCooperativeLevel() != 0) continue;
        if (primary->IsLost()) dd->RestoreAllSurfaces();
        dx7::DIKEYBOARDSTATE keys;
        keyboard->GetDeviceStateKeyboard(keys);
        const int32_t now = dx->TickCount();
        const double t = (now - start) / 1000.0;
        if (keys.key[dx7::DIK_ESCAPE] || (seconds > 0 && t >= seconds)) break;

        // 40 x 30 tiles of 16 pixels cover all of 640 x 480, so nothing left in the back buffer
        // from earlier frames shows through.
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                const int tile = (x + y) % 2 * 16;
                back->BltFast(x * 16, y * 16, *tiles, {tile, 0, tile + 16, 16},
                              dx7::DDBLTFAST_WAIT);
            }
        }
        // The sprite's left edge stays within 44..564 and its top within 44..404, so all 32 pixels
        // remain on screen. That matters because BltFast does not clip.
        const int sx = 304 + static_cast<int>(260 * std::sin(t * 0.9));
        const int sy = 224 + static_cast<int>(180 * std::sin(t * 1.3));
        back->BltFast(sx, sy, *sprite, {0, 0, 32, 32},
                      dx7::DDBLTFAST_SRCCOLORKEY | dx7::DDBLTFAST_WAIT);
        back->BltColorFill({16, 16, 400, 76}, 0);
        back->SetFont({"arial", 16, true});
        back->SetForeColor(dx7::RGB(240, 240, 255));
        back->DrawText(24, 20, "Zephyrvale platform demo", false);
        back->SetFont({"Digiface", 16, false});
        back->SetForeColor(dx7::RGB(100, 100, 200));
        char clock[32];
        std::snprintf(clock, sizeof clock, "%02d:%02d", static_cast<int>(t) / 60,
                      static_cast<int>(t) % 60);
        back->DrawText(24, 46, clock, false);
        back->SetFont({"verdana", 8, false});
        back->SetForeColor(dx7::RGB(128, 128, 128));
        back->DrawText(120, 52, "Escape quits", false);

        // The whole picture breathes between dim and full brightness.
        const double level = 0.55 + 0.45 * std::cos(t * 1.5);
        // Starts from the saved ramp each frame; scaling the previous result would darken the
        // picture further and further.
        dx7::DDGAMMARAMP ramp = saved;
        for (int i = 0; i < 256; ++i) {
            ramp.red[i] = static_cast<uint16_t>(saved.red[i] * level);
            ramp.green[i] = static_cast<uint16_t>(saved.green[i] * level);
            // Blue falls only to 0.37 when red and green reach 0.1, so the dim picture turns
            // bluish.
            ramp.blue[i] = static_cast<uint16_t>(saved.blue[i] * (0.3 + 0.7 * level));
        }
        gamma->SetGammaRamp(0, ramp);
        primary->Flip(nullptr, dx7::DDFLIP_WAIT);
        ++frames;

        if (audio.chime && now - lastChime >= 2000) {
            // Play on a buffer that is still sounding would not restart it, so it is stopped and
            // rewound first.
            audio.chime->Stop();
            audio.chime->SetCurrentPosition(0);
            audio.chime->Play(0);
            lastChime = now;
        }
        if (audio.music && !audio.music->IsPlaying(audio.tune.get(), audio.state.get())) {
            audio.state = audio.music->PlaySegment(*audio.tune, 0, 0);
        }
    }
    dx7::ShowCursor(true);
    std::printf("zvdemo: %d frames in %.1f s\n", frames, (dx->TickCount() - start) / 1000.0);
    // Gives up the exclusive screen while the window still exists.
    dd->SetCooperativeLevel(&window, dx7::DDSCL_NORMAL);
    return 0;
}
