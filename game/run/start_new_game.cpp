// The start-up sequence of a game run.
#include <QDateTime>
#include <QLocale>
#include <filesystem>

#include "game/audio/mod_music.h"
#include "game/audio/mod_sound.h"
#include "game/graphics/mod_gfx.h"
#include "game/log/log_file.h"
#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/platform/terminate_signal.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/run/mod_progress.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"
#include "runtime/format.h"

namespace ModMain {
namespace {

void Head(const std::string& text) {
    ModLog::AddToLog(text, true, false);
}
void Line(const std::string& text) {
    ModLog::AddToLog(text, true, true);
}

// The time in the system's time format with seconds (without a zone name), and the date in
// its short date format.
std::string TimeNow() {
    const QLocale locale = QLocale::system();
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove('t');
    return locale.toString(QTime::currentTime(), format.trimmed()).toStdString();
}
std::string DateNow() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

}  // namespace

std::string VersionText() {
    return rt::Str(ZV_VERSION_MAJOR) + ".0" + rt::Str(ZV_VERSION_MINOR) + ".00" +
           rt::Str(ZV_VERSION_REVISION);
}

namespace {

// Steps 1 to 12 of the start-up: the log header, keyboard, sound, music and the display, up
// to the gamma ramp. A play-test skips the title music, since it never shows the title.
void BeginRun(bool titleMusic) {
    using namespace GameState;
    ClearTerminateRequest();
    // A terminate signal ends the intro and the loop at their next step.
    OnTerminateRequest([] { IntroRunning = GameRunning = rt::kFalse; });
    ModLog::ShowLogWindow();
    ModLog::ClearLog();
    ModLog::StartLogFile();

    const frmStartup* launcher = frmStartup::Instance();
    const std::string name = launcher ? launcher->txtName->text().toStdString() : "";
    Head("New Game Started at " + TimeNow() + "  on  " + DateNow());
    Line("Program Details...");
    Line(" Zephyrvale " + VersionText());
    Line(std::string(" Copyright: ") + ZV_COPYRIGHT);
    Line("Player Details...");
    Line(" Player Name: " + name);
    Line(" Password: " + PasswordText());
    Line(" Sound: " + rt::Str(SoundCheckValue()));
    Line(" Music: " + rt::Str(MusicCheckValue()));

    Points = 0;
    ModInput::InitKeyboard();
    if (SoundCheckValue() == 1) ModSound::InitSound();
    if (MusicCheckValue() == 1) {
        ModMusic::InitMusic();
        if (titleMusic) ModMusic::LoadMusic("music\\title.mid");
        ModMusic::SetMusicVolume(75);
    }
    ModGFX::UseRememberedScaling();
    ModGFX::InitDirectDraw();
    dx7::ShowCursor(false);
    ModGFX::DrawLoadingScreen();
    ModGFX::CreateSurfaces();
    ModGFX::GetDisplayCaps();
    ModGFX::SetupGamma();
}

}  // namespace

// No handler of its own: a failure of InitKeyboard or DrawLoadingScreen (the steps that do
// not handle their own) reaches the launcher's button, which ends the program.
void StartNewGame() {
    using namespace GameState;
    BeginRun(true);
    // A run from the launcher is the player's own: it keeps their progress.
    const frmStartup* launcher = frmStartup::Instance();
    ModProgress::BeginRun(true, launcher ? launcher->txtName->text().toStdString() : "");
    ModGFX::PlayIntro();

    GameRunning = rt::kTrue;
    LevelInPlay = rt::kFalse;
    GameOutcome = 0;
    Paused = ShowHelp = rt::kFalse;
    RunMainLoop();
}

void StartPlayTest(const std::filesystem::path& file) {
    using namespace GameState;
    BeginRun(false);

    GameRunning = rt::kTrue;
    LevelInPlay = rt::kTrue;
    GameOutcome = 0;
    // The level keeps the number its file is named by (12.zvl plays as level 12, with that
    // level's password line); any other name plays as level 0.
    LevelNumber = PlayTestLevelNumber(file);
    ModProgress::BeginRun(false, "");
    EndLevelFromFile(file);
    ModGFX::SetAmbientGamma(AmbientRed, AmbientGreen, AmbientBlue);
    ModProgress::LevelReached();
    RunMainLoop();
}

}  // namespace ModMain
