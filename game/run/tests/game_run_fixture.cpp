/*
 * Plays whole game runs on a test clock, with a script in the player's place. Tests queue steps
 * through When and the helpers built on it, and Run or RunPlayTest then starts the game by way of
 * Drove. While the game's own loop runs inside that call, a timer keeps calling Drive, which lets
 * the watchers look and then carries out the steps whose conditions hold. Files, options, steps
 * and watchers have to be in place before the run; the script and the watchers are dropped after
 * it, so a second run needs new ones. SetUp and TearDown reset the process-wide state the tests
 * share.
 */
#include "game/run/tests/game_run_fixture.h"

#include <unistd.h>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <regex>

#include "game/log/mod_log.h"
#include "game/platform/dx7.h"
#include "game/run/frmStartup.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/paths.h"
#include "runtime/settings.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace zvtest {
namespace {

// The root object the tests run on: the program's own, with failures a test can ask for.
class TestDirectX7 : public dx7::DirectX7 {
  public:
    // Calls go on to the real object; TickCount and DirectInputCreate first check whether a
    // failure was asked for.
    explicit TestDirectX7(std::shared_ptr<dx7::DirectX7> real) : real_(std::move(real)) {}

    int32_t TickCount() override {
        FailIfAsked(failTicks_, "The tick counter failed");
        return real_->TickCount();
    }
    std::shared_ptr<dx7::DirectDraw7> DirectDrawCreate(const std::string& guid) override {
        return real_->DirectDrawCreate(guid);
    }
    std::shared_ptr<dx7::DirectInput> DirectInputCreate() override {
        FailIfAsked(failInput_, "DirectInput could not be created");
        return real_->DirectInputCreate();
    }
    std::shared_ptr<dx7::DirectSound> DirectSoundCreate(const std::string& guid) override {
        return real_->DirectSoundCreate(guid);
    }
    std::shared_ptr<dx7::DirectMusicLoader> DirectMusicLoaderCreate() override {
        return real_->DirectMusicLoaderCreate();
    }
    std::shared_ptr<dx7::DirectMusicPerformance> DirectMusicPerformanceCreate() override {
        return real_->DirectMusicPerformanceCreate();
    }

    void FailNextTick(int32_t code) { failTicks_ = code; }
    void FailNextInput(int32_t code) { failInput_ = code; }

  private:
    // The code is taken by reference and cleared before Fail is called. One request thus fails one
    // call even when Fail leaves by an exception, and the next call reaches the real object. Zero
    // means no failure is wanted.
    static void FailIfAsked(int32_t& code, const char* what) {
        if (code == 0) return;
        const int32_t failing = code;
        code = 0;
        dx7::Fail(failing, what);
    }

    std::shared_ptr<dx7::DirectX7> real_;
    int32_t failTicks_ = 0;
    int32_t failInput_ = 0;
};

// The root is made once for the process, but each call puts it back into GameState::DX7. SetUp
// relies on this after GameState::Reset(), and so does a failure asked for later.
TestDirectX7& TestRoot() {
    static const std::shared_ptr<TestDirectX7> root =
        std::make_shared<TestDirectX7>(dx7::CreateDirectX7());
    GameState::DX7 = root;
    return *root;
}

}  // namespace

// Takes effect at the next TickCount call, whoever makes it, so the moment of asking decides which
// part of the run fails.
void FailNextTickCount(int32_t code) {
    TestRoot().FailNextTick(code);
}
void FailNextDirectInputCreate(int32_t code) {
    TestRoot().FailNextInput(code);
}

void EnsureApplication() {
    if (QApplication::instance()) return;
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // too.
    static int argc = 1;
    static char name[] = "game_run_tests";
    static char* argv[] = {name, nullptr};
    // Lives until the program ends: the game's windows are process-wide, as in the game.
    new QApplication(argc, argv);
}

// Splits at CR LF alone; a lone LF stays inside its line. A CR LF at the very end adds no empty
// line: "a\r\n" gives one line, "a\r\n\r\n" gives "a" and an empty one, and an empty text gives
// none.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t at = text.find("\r\n", from);
        if (at == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

std::string MaskLine(const std::string& line) {
    struct Rule {
        std::regex pattern;
        const char* replacement;
    };
    // Built on the first call and kept, because compiling the patterns for each line of a log
    // would be slow.
    static const std::vector<Rule> rules = [] {
        std::vector<Rule> r;
        r.push_back({std::regex("^New Game Started at .*  on  .*$"),
                     "New Game Started at <time>  on  <date>"});
        // Durations: "Lasted 12.34 Seconds", "Lasted 9150 milliseconds".
        r.push_back({std::regex("Lasted -?[0-9.,]+"), "Lasted <n>"});
        // Frame rates and memory figures.
        r.push_back({std::regex("(Frame Rate (High|Average) was ).*$"), "$1<n>"});
        // The groups count by their opening brackets: $1 is the whole lead-in and $4 the unit.
        // "RAM totals 1,024 Kb" becomes "RAM totals <n> Kb".
        r.push_back({std::regex("((Memory|RAM) (is|totals) )[-0-9.,]+( Kb)"), "$1<n>$4"});
        r.push_back({std::regex("\\([-0-9.,]+%\\)"), "(<n>%)"});
        return r;
    }();
    std::string out = line;
    // Each rule works on the result of the one before, so a line with both a figure and a
    // percentage has both masked.
    for (const Rule& rule : rules)
        out = std::regex_replace(out, rule.pattern, rule.replacement);
    return out;
}

std::vector<std::string> MaskLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines)
        out.push_back(MaskLine(line));
    return out;
}

namespace {

// The folder is named after the test and the test program, so that a death test's child,
// which dies without cleaning up, works in the folder its parent removes afterwards.
std::string FolderName() {
    // GoogleTest sets this flag in the child of a death test. The child takes its parent's process
    // number, so both arrive at the same folder name.
    const bool deathTestChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Names of parameterized tests contain slashes, which would otherwise turn the name into
    // nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    return "zv-gamerun-" + std::to_string(deathTestChild ? ::getppid() : ::getpid()) + "-" + name;
}

}  // namespace

// Defaulted here, where frmStartup is a complete type, which destroying launcher_ needs.
GameRunTest::GameRunTest() = default;
GameRunTest::~GameRunTest() = default;

void GameRunTest::SetUp() {
    EnsureApplication();
    folder_ = std::filesystem::temp_directory_path() / FolderName();
    // A run that crashed may have left a folder of the same name; its files must not leak into
    // this test.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    rt::SetProgramFolderForTesting(folder_);
    clock_ = std::make_unique<rt::TestClock>();
    // The script acts between the loop's passes; a real run's window events come at any time,
    // so the loop is woken at least once a refresh, as a player's keys may.
    clock_->SetLongestWait(16);
    // The game borrows the clock and clock_ owns it, so TearDown takes it back before it can be
    // destroyed.
    rt::SetClock(clock_.get());
    // Logs are compared as written with a decimal point, whatever the machine's locale.
    static const rt::NumberSeparators kPoint;
    rt::SetSeparatorsForTesting(&kPoint);
    // Each test starts as a fresh program would: no windows, every variable zero.
    ModLog::UnloadLogWindow();
    ModMain::UnloadGameWindow();
    GameState::Reset();
    // Comes after Reset(), so that the game state ends up holding the root that can be told to
    // fail.
    TestRoot();
    dx7::ReleaseAllKeys();
    WritePictures();
    // No choices remembered from an earlier test of this process.
    std::error_code ec;
    // The overloads with an error code are used because a missing file or folder is the normal
    // case here and must not throw.
    std::filesystem::remove(UserSettings::FilePath(), ec);
    // ... and no player's records.
    std::filesystem::remove_all(rt::UserDataFolder() / "players", ec);
    // The launcher is made once the folder, the clock and the cleared settings are in place, so it
    // can't pick up anything from an earlier test.
    launcher_ = std::make_unique<frmStartup>();
    launcher_->show();
    SetOptions(Options{});
}

void GameRunTest::WritePictures() {
    struct Picture {
        const char* name;
        int width, height;
        const char* format;
    };
    // Plain one-colour pictures: the runs need files that load at these sizes, not what they show.
    const Picture pictures[] = {
        {"title.Jpg", 640, 300, "JPG"},
        {"InfoWindow.Jpg", 200, 66, "JPG"},
        {"Tarnwick_Software.Jpg", 185, 150, "JPG"},
        {"Presents.Jpg", 640, 120, "JPG"},
        {"options.jpg", 244, 244, "JPG"},
        {"Sprites.bmp", 256, 64, "BMP"},
        {"Dirt.bmp", 96, 1104, "BMP"},
        {kGraphicsSet, 96, 1104, "BMP"},
    };
    std::filesystem::create_directories(folder_ / "graphics");
    for (const Picture& p : pictures) {
        QImage image(p.width, p.height, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 40));
        const std::string path = (folder_ / "graphics" / p.name).string();
        if (!image.save(QString::fromStdString(path), p.format))
            ADD_FAILURE() << "could not write " << path;
    }
}

// The launcher and the windows go first, while the clock and the folder they may use are still in
// place. After that the process-wide settings return to their defaults, and the folder is removed
// last.
void GameRunTest::TearDown() {
    dx7::ReleaseAllKeys();
    launcher_.reset();
    ModLog::UnloadLogWindow();
    ModMain::UnloadGameWindow();
    rt::SetClock(nullptr);
    rt::SetSeparatorsForTesting(nullptr);
    rt::SetProgramFolderForTesting({});
    rt::SetUsesUserFoldersForTesting(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

void GameRunTest::WriteFile(const std::string& relativePath, std::string_view bytes) {
    // The path must be relative: joining an absolute one would replace folder_ and write outside
    // the test's folder. Missing folders on the way, such as sound/Ice, are created.
    const std::filesystem::path path = folder_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    rt::WriteWholeFile(path, bytes);
}

void GameRunTest::SetOptions(const Options& options) {
    launcher_->txtName->setText(QString::fromStdString(options.name));
    // The password is typed key by key, so it passes through the box's key handling as a player's
    // would. The box is cleared first because typing adds to what is there.
    launcher_->txtPassword->clear();
    QTest::keyClicks(launcher_->txtPassword, QString::fromStdString(options.password));
    launcher_->Check1->setChecked(options.sound);
    launcher_->Check2->setChecked(options.music);
}

GameRunTest& GameRunTest::When(std::string what, std::function<bool()> condition,
                               std::function<void()> action) {
    // Steps run strictly in the order queued: one whose condition does not hold yet keeps those
    // behind it waiting.
    script_.push_back({std::move(what), std::move(condition), std::move(action)});
    return *this;
}

GameRunTest& GameRunTest::HoldUntil(std::string what, std::vector<int> keys,
                                    std::function<bool()> done) {
    // Two steps: the first presses the keys at once, the second releases them when done() holds.
    // Both copy the list of keys, as they run after this call has returned.
    When(
        "hold keys to " + what, [] { return true; },
        [keys] {
            for (int k : keys)
                dx7::SetKeyDown(k, true);
        });
    return When(std::move(what), std::move(done), [keys] {
        for (int k : keys)
            dx7::SetKeyDown(k, false);
    });
}

GameRunTest& GameRunTest::SkipIntro() {
    return When(
        "skip the intro",
        [] { return GameState::IntroRunning == rt::kTrue || GameState::GameRunning == rt::kTrue; },
        [] { QTest::keyClick(ModMain::GameWindow(), Qt::Key_Space); });
}

// LastTitleTick still holds the previous run's value when a second run starts, so it is compared
// with the value Drove noted. Without that, the title would seem to show before it had been drawn.
GameRunTest& GameRunTest::WaitForTitle() {
    return When(
        "the title shows",
        [this] {
            // The title shows once the loop has drawn a title frame in this run.
            return GameState::GameRunning == rt::kTrue && GameState::LevelInPlay != rt::kTrue &&
                   GameState::LoopTimers.LastTitleTick != titleTickAtStart_;
        },
        [] {});
}

GameRunTest& GameRunTest::ClickTitle() {
    WaitForTitle();
    return When(
        "click the title", [] { return true; }, [] { ClickGameWindowNow(); });
}

GameRunTest& GameRunTest::Watch(std::function<void()> watcher) {
    watchers_.push_back(std::move(watcher));
    return *this;
}

void GameRunTest::WriteLevel(int number, const levelfile::Level& level) {
    WriteFile("levels/" + std::to_string(number) + ".zvl", levelfile::WriteLevel(level));
}

GameRunTest& GameRunTest::ClickGameWindow() {
    return When(
        "click the game window", [] { return true; }, [] { ClickGameWindowNow(); });
}

GameRunTest& GameRunTest::Hold(int key, int ms) {
    // The end time is known when the key goes down, not when the step is queued, so the two steps
    // share it through this pointer. Times are those of the test clock.
    auto until = std::make_shared<int64_t>(0);
    When(
        "press key " + std::to_string(key), [] { return true; },
        [this, key, ms, until] {
            *until = clock_->Now() + ms;
            dx7::SetKeyDown(key, true);
        });
    return When(
        "release key " + std::to_string(key), [this, until] { return clock_->Now() >= *until; },
        [key] { dx7::SetKeyDown(key, false); });
}

GameRunTest& GameRunTest::Wait(int ms) {
    // The wait counts from the moment the step before it is done: Wait(300) reached at 2000 ends
    // at the first pass at or after 2300.
    auto until = std::make_shared<int64_t>(0);
    When(
        "start waiting", [] { return true; }, [this, ms, until] { *until = clock_->Now() + ms; });
    return When(
        "wait " + std::to_string(ms) + " ms", [this, until] { return clock_->Now() >= *until; },
        [] {});
}

GameRunTest& GameRunTest::PressEscape() {
    // The key is held until the loop has ended, so the press can't be missed between two reads.
    // Use it once the loop is running: during the intro GameRunning is not yet true, so the second
    // step would let the key go at once.
    When(
        "press Escape", [] { return true; }, [] { dx7::SetKeyDown(dx7::DIK_ESCAPE, true); });
    return When(
        "the loop ends on Escape", [] { return GameState::GameRunning != rt::kTrue; },
        [] { dx7::SetKeyDown(dx7::DIK_ESCAPE, false); });
}

GameRunTest& GameRunTest::RestartWithCtrlR() {
    constexpr int kCtrl = 29, kR = 19;
    When(
        "press Ctrl+R", [] { return true; },
        [] {
            dx7::SetKeyDown(kCtrl, true);
            dx7::SetKeyDown(kR, true);
        });
    // Both keys are down together for 100 ms, which gives the loop time to read them as one
    // combination.
    Wait(100);
    return When(
        "let Ctrl+R go", [] { return true; },
        [] {
            dx7::SetKeyDown(kCtrl, false);
            dx7::SetKeyDown(kR, false);
        });
}

void GameRunTest::ClickGameWindowNow() {
    QWidget* window = ModMain::GameWindow();
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10, 10));
}

void GameRunTest::Drive() {
    // An action that processes events can fire the timer again. Without this return the nested
    // call would run later steps in the middle of the current one.
    if (driving_) return;  // a step's action processes events itself
    driving_ = true;
    // Watchers look before the steps act, so they see the state as the game left it.
    for (const auto& watcher : watchers_)
        watcher();
    // Steps that are ready follow each other within one pass, and no game time need go by between
    // them. Where the loop has to notice something in between, the script needs a Wait.
    while (!script_.empty() && script_.front().condition()) {
        // The step leaves the queue before its action runs, so the queue already starts with the
        // next step if the action looks at it or changes it.
        Step step = std::move(script_.front());
        script_.pop_front();
        step.action();
    }
    // The deadline counts in game time. Both flags are cleared because the run may be stuck in the
    // intro or in the loop, and the call that started it would otherwise not return. An overdue
    // run with no steps left is not stopped here.
    if (!script_.empty() && clock_->Now() > deadline_) {
        ADD_FAILURE() << "the script did not reach \"" << script_.front().what << "\"";
        script_.clear();
        GameState::IntroRunning = rt::kFalse;
        GameState::GameRunning = rt::kFalse;
    }
    driving_ = false;
}

void GameRunTest::Run(int64_t maxGameMs) {
    // A real click on the launcher's button, so the run takes the same way in as a player's.
    Drove([this] { QTest::mouseClick(launcher_->Command1, Qt::LeftButton); }, maxGameMs);
}

void GameRunTest::RunPlayTest(const std::filesystem::path& file, int64_t maxGameMs) {
    Drove([this, &file] { launcher_->RunPlayTest(file); }, maxGameMs);
}

void GameRunTest::Drove(const std::function<void()>& start, int64_t maxGameMs) {
    deadline_ = clock_->Now() + maxGameMs;
    // Noted before the start, for WaitForTitle to compare with.
    titleTickAtStart_ = GameState::LoopTimers.LastTitleTick;
    driverOwner_ = std::make_unique<QObject>();
    driver_ = new QTimer(driverOwner_.get());
    // An interval of zero makes the timer fire whenever events are processed, including those the
    // intro and the main loop process themselves. That is how the script gets its turns while the
    // game holds the thread.
    driver_->setInterval(0);
    QObject::connect(driver_, &QTimer::timeout, driverOwner_.get(), [this] { Drive(); });
    driver_->start();
    // The whole run takes place inside this call; it returns when the game has ended.
    start();
    // Destroying the owner also destroys the timer, its child, so no step or watcher runs after
    // the game is over.
    driverOwner_.reset();
    driver_ = nullptr;
    // The message is built when the check fails, which means the script is not empty, so front()
    // is valid there.
    EXPECT_TRUE(script_.empty()) << "left undone: " << script_.front().what;
    script_.clear();
    watchers_.clear();
}

std::string GameRunTest::RawLog() const {
    return ModLog::LogText();
}

std::vector<std::string> GameRunTest::Log() const {
    // The masks remove times, dates and measured figures, so that logs of different runs can be
    // compared line by line. RawLog() keeps them.
    return MaskLines(SplitLines(RawLog()));
}

std::vector<std::string> GameRunTest::LogFile() const {
    const std::filesystem::path path = folder_ / "LogFile.txt";
    // A run that wrote no log file gives an empty list rather than an error, so callers check the
    // size before indexing.
    if (!std::filesystem::exists(path)) return {};
    return MaskLines(SplitLines(rt::ReadWholeFile(path)));
}

}  // namespace zvtest
