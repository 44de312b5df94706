/*
 * Writes a level to a file in a fresh temporary folder, launches the game on it as a child process
 * and keeps a record of each running game. Start builds that record locally and adds it to runs_
 * only once the process is up, so an earlier return drops the folder and the file with it. When a
 * game exits, Finish removes its record, which frees its slot for a later placement, and then
 * reports the end.
 */
#include "editor/play_tester.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "runtime/error.h"
#include "runtime/textfile.h"

struct PlayTester::Run {
    // Declared before the process so that it is destroyed after it: the game is gone before its
    // file is.
    std::unique_ptr<QTemporaryDir> folder;  // removes the file with itself
    std::unique_ptr<QProcess> process;
    // Stays 0 for a run started without a desk, and FreeSlot counts that run as holding slot 0.
    int slot = 0;
};

PlayTester::PlayTester(QObject* parent, QString program, QString tempFolder)
    : QObject(parent),
      program_(std::move(program)),
      tempFolder_(tempFolder.isEmpty() ? QDir::tempPath() : std::move(tempFolder)) {}

PlayTester::~PlayTester() {
    for (auto& run : runs_) {
        // Waiting below can emit finished; still connected, it would make Finish erase from runs_
        // while this loop walks it.
        run->process->disconnect(this);
        run->process->terminate();
        if (!run->process->waitForFinished(2000)) {
            run->process->kill();
            run->process->waitForFinished(2000);
        }
    }
}

QString PlayTester::DefaultProgram() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Zephyrvale1"));
}

namespace {

QString PlayFileName(const std::filesystem::path& named) {
    const std::string stem = named.stem().string();
    // One to five digits count as a level number: 7.zvl keeps its name, while 123456.zvl, cave.zvl
    // and an empty path become playtest.zvl.
    const bool number = !stem.empty() && stem.size() <= 5 &&
                        stem.find_first_not_of("0123456789") == std::string::npos;
    return number ? QString::fromStdString(stem) + QStringLiteral(".zvl")
                  : QStringLiteral("playtest.zvl");
}

}  // namespace

QPoint PlayTester::Placement(QRect editor, QRect screen, int slot) {
    constexpr int kStep = 32;
    const QSize game = kGameWindow;
    int x;
    // QRect::right() is the last pixel inside, hence the + 1. An editor over x 0 to 999 on a 1920
    // wide screen puts the 648 wide game at x = 1000, as 1648 still fits.
    if (editor.right() + 1 + game.width() <= screen.right() + 1)
        x = editor.right() + 1;
    else if (editor.left() - game.width() >= screen.left())
        x = editor.left() - game.width();
    else
        x = screen.right() + 1 - game.width();
    // The steps repeat after eight slots, so slot 8 lands on the spot of slot 0.
    const int k = slot % 8;
    // std::clamp needs an upper bound no lower than the lower one; on a screen smaller than the
    // game this pins the window to the left or top edge.
    const int maxX = std::max(screen.left(), screen.right() + 1 - game.width());
    const int maxY = std::max(screen.top(), screen.bottom() + 1 - game.height());
    x = std::clamp(x, screen.left(), maxX);
    int y = std::clamp(editor.top(), screen.top(), maxY);
    // Down and to the right while the screen has room, else up and to the left.
    x = x + k * kStep <= maxX ? x + k * kStep : x - k * kStep;
    y = y + k * kStep <= maxY ? y + k * kStep : y - k * kStep;
    return {std::clamp(x, screen.left(), maxX), std::clamp(y, screen.top(), maxY)};
}

int PlayTester::FreeSlot() const {
    // Takes the lowest number no run holds: with 0 and 2 in use it returns 1.
    for (int slot = 0;; ++slot) {
        const bool used = std::any_of(runs_.begin(), runs_.end(),
                                      [slot](const auto& run) { return run->slot == slot; });
        if (!used) return slot;
    }
}

QString PlayTester::Start(const levelfile::Level& level, const std::filesystem::path& named,
                          std::optional<Desk> beside) {
    if (!QFileInfo(program_).isExecutable())
        return QStringLiteral("The game was not found beside the editor (%1).").arg(program_);
    auto run = std::make_unique<Run>();
    run->folder =
        std::make_unique<QTemporaryDir>(QDir(tempFolder_).filePath("zephyrvale-playtest-XXXXXX"));
    if (!run->folder->isValid())
        return QStringLiteral("No temporary folder for the play-test: %1")
            .arg(run->folder->errorString());
    // The game reads the file only once, at the start of its run, so a later edit of the
    // level in the editor never reaches a game already playing.
    const QString file = run->folder->filePath(PlayFileName(named));
    try {
        rt::WriteWholeFile(file.toStdString(), levelfile::WriteLevel(level));
    } catch (const rt::RuntimeError& e) {
        return QStringLiteral("The play-test file could not be written: %1")
            .arg(QString::fromStdString(e.Description()));
    }
    run->process = std::make_unique<QProcess>();
    QProcess* process = run->process.get();
    process->setProgram(program_);
    process->setArguments({QStringLiteral("--play"), file});
    process->setWorkingDirectory(QFileInfo(program_).absolutePath());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    if (beside) {
        run->slot = FreeSlot();
        const QPoint at = Placement(beside->editor, beside->screen, run->slot);
        // Setting an environment replaces the inherited one, so the variable is added to a full
        // copy.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZV_WINDOW_AT"), QStringLiteral("%1,%2").arg(at.x()).arg(at.y()));
        process->setProcessEnvironment(env);
    }
    // Connected before the start, so even a game that exits at once is noticed.
    connect(process, &QProcess::finished, this, [this, process] { Finish(process); });
    process->start();
    if (!process->waitForStarted(5000)) {
        const QString why = process->errorString();
        process->disconnect(this);
        return QStringLiteral("The game could not be started: %1").arg(why);
    }
    runs_.push_back(std::move(run));
    return {};
}

void PlayTester::Finish(QProcess* process) {
    const auto it = std::find_if(runs_.begin(), runs_.end(), [process](const auto& run) {
        return run->process.get() == process;
    });
    if (it == runs_.end()) return;
    // The process object is inside its own signal: it goes once the signal has returned.
    (*it)->process.release()->deleteLater();
    // Erasing the run deletes its folder, so the file is gone and Running() already lower when
    // Ended is emitted.
    runs_.erase(it);
    emit Ended();
}
