#include "game/run/frmGame.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QShowEvent>

#include "game/log/mod_log.h"
#include "game/platform/fatal_error.h"
#include "game/platform/task_bar.h"
#include "game/run/mod_input.h"
#include "game/run/mod_main.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"

frmGame::frmGame(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setWindowTitle("Zephyrvale 1");
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowState(Qt::WindowMaximized);
}

namespace {
uint64_t windowInputs = 0;
}  // namespace

uint64_t ModMain::GameWindowInputs() {
    return windowInputs;
}

void frmGame::keyPressEvent(QKeyEvent* event) {
    event->accept();
    ModInput::GameFormKeyDown();
}

// A click is a press and a release of the same button over the window.
void frmGame::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    event->accept();
}

void frmGame::mouseReleaseEvent(QMouseEvent* event) {
    ++windowInputs;
    event->accept();
    if (!pressed_) return;
    pressed_ = false;
    if (!rect().contains(event->position().toPoint())) return;
    // The title click loads a level; an error no handler took ends the program.
    try {
        ModMain::GameFormClick();
    } catch (...) {
        ModMain::EndProgram(ModMain::CurrentRuntimeError());
    }
}

// Closing from the window manager never leaves a dead window behind: the run ends through
// its normal shut-down, which unloads the window.
void frmGame::closeEvent(QCloseEvent* event) {
    event->ignore();
    closeRequested_ = true;
    GameState::IntroRunning = rt::kFalse;
    GameState::GameRunning = rt::kFalse;
}

void frmGame::changeEvent(QEvent* event) {
    ++windowInputs;
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow()) return;
    try {
        ModMain::PauseGame(false);
    } catch (...) {
        // No tick to pause at: the level plays on.
    }
}

void frmGame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ModMain::KeepOutOfTaskBar(*this);
    ModLog::MakeWayForGameWindow();
}
