#pragma once
// Nothing lost on a signal or a crash: the level as it stands is kept in a recovery file in
// the user's state folder, a few seconds after a change and at once on SIGTERM, SIGINT or
// SIGHUP. A save, or a normal quit, removes it; the next start offers to restore it.
#include <QObject>
#include <filesystem>
#include <optional>

#include "levelfile/level.h"

class QTimer;

namespace Recovery {

// $XDG_STATE_HOME/zephyrvale/editor-recovery-PID.zvl: one file per running editor, so two
// editors never overwrite or remove each other's.
std::filesystem::path FileFor(long pid);
// This editor's file.
std::filesystem::path OwnFile();

// Hands the level to the signal handlers: what a signal writes from now on. An unchanged
// level (equal to the one last saved or opened) is not kept, and its file is removed.
void Publish(const levelfile::Level& level, bool unsaved);
// Writes what was last published now, atomically; removes the file when nothing is unsaved.
void WriteNow();
// Removes this editor's file (a save, a normal quit).
void Remove();

// SIGTERM, SIGINT and SIGHUP write the published level (with async-signal-safe calls only)
// and then end the editor as the signal would have.
void InstallSignalHandlers();

// A file left by an editor that is no longer running; the newest when there are several.
std::optional<std::filesystem::path> LeftOver();

// Keeps the recovery file up to date with the editor's model: it watches the history (every
// change ends as a step in it) and writes a moment after the last change.
class Keeper : public QObject {
    Q_OBJECT

  public:
    static constexpr int kDelayMs = 3000;
    explicit Keeper(QObject* parent = nullptr, int delayMs = kDelayMs);
    ~Keeper() override;

    // The level in the model is now on disk (saved, opened, a fresh New).
    void MarkSaved();
    // Looks at the model now: publishes it and starts the delay to the write.
    void ModelChanged();
    // Asks whether to restore a left-over file, and restores or removes it.
    void OfferLeftOver();
    // A normal quit: the level is no longer needed.
    void Quit();
    bool WritePending() const;
    void SetDelay(int ms);

  private:
    QTimer* delay_;
    levelfile::Level saved_;
};

}  // namespace Recovery
