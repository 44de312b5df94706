// Placeholders for the game run until its own files land: a log kept in memory and
// event processing; the rest does nothing.
#include <QCoreApplication>

#include "game/dxerrors/clsDX7Err.h"
#include "game/run/game_state.h"
#include "game/run/mod_input.h"
#include "game/run/mod_log.h"
#include "game/run/mod_main.h"

namespace ModLog {
namespace {
// Grows for the life of the process, as nothing here empties it.
std::string g_log;
}
// The text is stored before events are processed, so a handler that logs in turn adds its line
// after this one. For example "x" with both flags true adds seven bytes: four spaces, x, CR and
// LF.
void AddToLog(const std::string& text, bool endLine, bool indent) {
    g_log += (indent ? "    " : "") + text + (endLine ? "\r\n" : "");
    ModMain::DoEvents();
}
void SaveLogFile() {}
std::string LogText() {
    return g_log;
}
std::string RunTimeErrorLine(const rt::RuntimeError& e) {
    return "Runtime: " + e.Description() + " (" + std::to_string(e.Number()) + ")";
}
static std::string Pair(const std::string& d, const std::string& n) {
    return d + " (" + n + ")";
}
std::string DDrawError(int32_t n) {
    std::string name;
    // This call stands in its own statement because it fills name; inside the call to Pair the
    // arguments could be evaluated in either order, and name might be copied while still empty.
    std::string d = GameState::DXErrors().RetDDrawErrorDesc(n, name);
    return Pair(d, name);
}
std::string DInputError(int32_t n) {
    std::string name;
    std::string d = GameState::DXErrors().RetDInputErrorDesc(n, name);
    return Pair(d, name);
}
std::string DSoundError(int32_t n) {
    std::string name;
    std::string d = GameState::DXErrors().RetDSoundErrorDesc(n, name);
    return Pair(d, name);
}
std::string DMusicError(int32_t n) {
    std::string name;
    std::string d = GameState::DXErrors().RetDMusicErrorDesc(n, name);
    return Pair(d, name);
}
}  // namespace ModLog

namespace ModMain {
void DoEvents() {
    // Without an application object there is no event loop to serve, so logging works before one
    // exists.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}
int SoundCheckValue() {
    return 0;
}
int MusicCheckValue() {
    return 0;
}
std::string PasswordText() {
    return "";
}
// Always null here, so callers cannot dereference the result.
QWidget* GameWindow() {
    return nullptr;
}
void StartNewGame() {}
void ShutDownGame() {}
void RunMainLoop() {}
}  // namespace ModMain

namespace ModInput {
void InitKeyboard() {}
void ShutDownKeyboard() {}
void ReadGameKeys() {}
void GameFormKeyDown() {}
}  // namespace ModInput
