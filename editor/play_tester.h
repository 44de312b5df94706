#pragma once
// Play-test from the editor: the level as it is now goes to a temporary file, and the game
// program beside the editor plays it (`Zephyrvale1 --play FILE`). The editor stays usable;
// any number of play-tests may run, each with its own file, removed when its game ends.
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <vector>

#include "levelfile/level.h"

class QProcess;
class QTemporaryDir;

class PlayTester : public QObject {
    Q_OBJECT

  public:
    // `program` is the game to start, by default the one beside the editor; each play-test's
    // file goes into a new folder in `tempFolder`.
    explicit PlayTester(QObject* parent = nullptr, QString program = DefaultProgram(),
                        QString tempFolder = {});
    // A game still running when the editor goes is ended, and its file removed.
    ~PlayTester() override;

    static QString DefaultProgram();

    // Starts a play-test of `level`. Returns an empty text, or why it could not start. A
    // level whose file is named by its number (`named`, 7.zvl) keeps that name, so the game
    // plays it as that level, with its password.
    QString Start(const levelfile::Level& level, const std::filesystem::path& named = {});
    // Play-tests whose game is still running.
    int Running() const { return static_cast<int>(runs_.size()); }

  signals:
    // A play-test's game has ended (its file is gone by now).
    void Ended();

  private:
    struct Run;
    void Finish(QProcess* process);

    QString program_;
    QString tempFolder_;
    std::vector<std::unique_ptr<Run>> runs_;
};
