#pragma once
// End-to-end tests of whole game runs: the real launcher, log and main loop, driven headless
// on the test clock.
//
// A test crafts the data files of a temporary program folder, writes a script of actions
// and then calls Run(), which clicks "Run Zephyrvale". The run happens inside that click (as
// it does for a player); the script's steps are carried out from inside the run, each as
// soon as its condition holds, whenever the run processes window events (every main-loop
// iteration, every log line, the intro). Run() returns when the run has ended and the
// launcher is back; then the test compares the log and "LogFile.txt" with expected lines.
//
//     SetOptions({.sound = false, .music = false});
//     WriteLevel(1, levelfile::Level{});
//     SkipIntro().ClickTitle().Hold(dx7::DIK_TAB, 300).PressEscape();
//     Run();
//     EXPECT_THAT(Log(), ContainsBlock({"Main Game Loop", "Process: Game Loop Running"}));
//
// Keys are held through the platform's keyboard table (dx7::SetKeyDown), as the game
// window's key events hold them. Lines are compared masked (MaskLine): times, dates, memory figures
// and durations vary from run to run and read "<time>", "<date>", "<n>".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/state/game_state.h"
#include "levelfile/level.h"
#include "runtime/clock.h"

class frmStartup;

namespace zvtest {

// True while the player stands on (x, y).
inline bool At(int x, int y) {
    return GameState::PlayerX == x && GameState::PlayerY == y;
}

// Sets the tile code and value of one cell of a level a test builds.
inline void Put(levelfile::Level& level, int x, int y, int code, int value = 0) {
    level.floor[levelfile::CellIndex(x, y)] = static_cast<uint8_t>(code);
    level.value[levelfile::CellIndex(x, y)] = static_cast<uint8_t>(value);
}

// The QApplication of the test program, made on first use (offscreen in the test run).
void EnsureApplication();

// Makes the next reading of the tick counter fail with this result code.
void FailNextTickCount(int32_t code);
// Makes the next creation of the DirectInput object fail with this result code.
void FailNextDirectInputCreate(int32_t code);

// Text split at CR LF; a final CR LF starts no further line.
std::vector<std::string> SplitLines(const std::string& text);
// A log line with what varies between runs masked.
std::string MaskLine(const std::string& line);
std::vector<std::string> MaskLines(const std::vector<std::string>& lines);

// Matches a list of lines that holds `block` as consecutive lines.
MATCHER_P(ContainsBlock, block, "holds the consecutive lines " + ::testing::PrintToString(block)) {
    const std::vector<std::string>& lines = arg;
    const std::vector<std::string>& want = block;
    if (want.empty()) return true;
    for (size_t i = 0; i + want.size() <= lines.size(); ++i)
        if (std::equal(want.begin(), want.end(), lines.begin() + static_cast<long>(i))) return true;
    return false;
}

// The tile set that WritePictures() lays out in the graphics folder, for levels to name.
inline constexpr const char* kGraphicsSet = "Harness.bmp";

struct Options {
    bool sound = false;
    bool music = false;
    std::string name = "I Have No Name";
    std::string password;
};

class GameRunTest : public ::testing::Test {
  public:
    GameRunTest();
    ~GameRunTest() override;
    void SetUp() override;
    void TearDown() override;

    // ---- Before the run ----
    // The temporary program folder (removed after the test).
    const std::filesystem::path& Folder() const { return folder_; }
    // Writes a file below the program folder, making its folders.
    void WriteFile(const std::string& relativePath, std::string_view bytes);
    rt::TestClock& Clock() { return *clock_; }
    frmStartup& Launcher() { return *launcher_; }
    // Lays out every picture the game loads (title, splash, info window, sprites, dirt and
    // the tile set kGraphicsSet) as plain pictures of their sizes. SetUp() calls it; a test
    // that wants a picture missing removes it.
    void WritePictures();
    // Writes levels/<number>.zvl.
    void WriteLevel(int number, const levelfile::Level& level);
    // Types the name and password into the launcher and sets its two boxes. SetUp() sets
    // the defaults of Options (sound and music off); a test that wants them on says so.
    void SetOptions(const Options& options);

    // ---- The script, carried out in order during the run ----
    // The general step: once condition() holds, action() runs and the next step waits.
    GameRunTest& When(std::string what, std::function<bool()> condition,
                      std::function<void()> action);
    // Holds the keys (key table codes) from now until done() holds, then lets them go.
    GameRunTest& HoldUntil(std::string what, std::vector<int> keys, std::function<bool()> done);
    // Runs the watcher every time the script is looked at (every event processing of the
    // run), to record how the state moves.
    GameRunTest& Watch(std::function<void()> watcher);
    // A key on the game window as soon as the intro plays (or, without an intro, when the
    // main loop has started).
    GameRunTest& SkipIntro();
    // Waits until the title screen shows (the loop has drawn a title frame, no level yet).
    GameRunTest& WaitForTitle();
    // A click on the game window once the title screen shows.
    GameRunTest& ClickTitle();
    // A click on the game window now (to end a run on its end screen).
    GameRunTest& ClickGameWindow();
    // Holds the key (a DirectInput code) for ms of game time, then releases it.
    GameRunTest& Hold(int key, int ms);
    // Lets ms of game time pass.
    GameRunTest& Wait(int ms);
    // Holds Escape until the main loop has ended.
    GameRunTest& PressEscape();
    // Holds Ctrl+R for 100 ms of game time: the level starts again.
    GameRunTest& RestartWithCtrlR();

    // Clicks "Run Zephyrvale"; returns when the launcher is back. A script that does not
    // finish within maxGameMs of game time fails the test and ends the run.
    void Run(int64_t maxGameMs = 10 * 60 * 1000);
    // Starts a play-test of `file` (as `Zephyrvale1 --play FILE` does) instead; returns when
    // the run has ended.
    void RunPlayTest(const std::filesystem::path& file, int64_t maxGameMs = 10 * 60 * 1000);

    // ---- After the run ----
    // The log window's lines, masked.
    std::vector<std::string> Log() const;
    // The lines of "LogFile.txt", masked; an empty list when there is no file.
    std::vector<std::string> LogFile() const;
    // The unmasked text of the log window.
    std::string RawLog() const;

  private:
    struct Step {
        std::string what;
        std::function<bool()> condition;
        std::function<void()> action;
    };
    void Drive();
    // Runs start() (which returns when the run has ended) with the script driven meanwhile.
    void Drove(const std::function<void()>& start, int64_t maxGameMs);
    static void ClickGameWindowNow();

    std::filesystem::path folder_;
    std::unique_ptr<rt::TestClock> clock_;
    std::unique_ptr<frmStartup> launcher_;
    std::deque<Step> script_;
    std::vector<std::function<void()>> watchers_;
    int32_t titleTickAtStart_ = 0;
    std::unique_ptr<QObject> driverOwner_;
    QTimer* driver_ = nullptr;
    bool driving_ = false;
    int64_t deadline_ = 0;
};

}  // namespace zvtest
