#pragma once
// The game window: black, frameless, maximised. The display shows the game in it; it takes
// the clicks that leave the title screen and end a finished run, and any key skips the intro.
// Switching to another window pauses the level.
#include <QWidget>

class frmGame : public QWidget {
    Q_OBJECT

  public:
    explicit frmGame(QWidget* parent = nullptr);

    // True once the window manager asked to close the window; the run then ends.
    bool CloseRequested() const { return closeRequested_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Losing the keyboard focus to another window pauses a level being played.
    void changeEvent(QEvent* event) override;
    // Not shown in the task bar.
    void showEvent(QShowEvent* event) override;

  private:
    bool pressed_ = false;
    bool closeRequested_ = false;
};
