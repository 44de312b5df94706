#pragma once
// Play-test from the editor: the level as it is now goes to a temporary file, and the game
// program beside the editor plays it (`Zephyrvale1 --play FILE`). The editor stays usable;
// any number of play-tests may run, each with its own file, removed when its game ends.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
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
    // `beside`, when given, is the editor's frame and the screen's free area: the game then
    // opens in a window of its own size beside the editor (ZV_WINDOW_AT), not full screen.
    struct Desk {
        QRect editor, screen;
    };
    QString Start(const levelfile::Level& level, const std::filesystem::path& named = {},
                  std::optional<Desk> beside = std::nullopt);

    // The game window's outer size, frame included, as placing it reckons.
    static constexpr QSize kGameWindow{640 + 8, 480 + 32};
    // Where the play-test in `slot` goes: right of the editor, or left of it, where the
    // screen has room, else at the screen's right edge; each slot a step further down and
    // inwards, so running play-tests never stack on one spot. Always on the screen when the
    // window fits it.
    static QPoint Placement(QRect editor, QRect screen, int slot);
    // Play-tests whose game is still running.
    int Running() const { return static_cast<int>(runs_.size()); }

  signals:
    // A play-test's game has ended (its file is gone by now).
    void Ended();

  private:
    struct Run;
    void Finish(QProcess* process);
    int FreeSlot() const;

    QString program_;
    QString tempFolder_;
    std::vector<std::unique_ptr<Run>> runs_;
};
