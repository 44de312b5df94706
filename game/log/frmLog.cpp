#include "game/log/frmLog.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>

#include "game/platform/task_bar.h"
#include "game/platform/text_codec.h"
#include "game/state/game_state.h"
#include "runtime/convert.h"

frmLog::frmLog(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      txtLog(new QPlainTextEdit(this)) {
    setWindowTitle("Zephyrvale Run Time Log");
    setFixedSize(560, 281);
    move(3, 22);

    txtLog->setGeometry(0, 0, 561, 281);
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The whole record is kept; the box never drops old lines.
    txtLog->setMaximumBlockCount(0);
    txtLog->setUndoRedoEnabled(false);
    QFont font("Fixedsys");
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);  // 9 points at 96 dots per inch
    txtLog->setFont(font);
    QPalette palette = txtLog->palette();
    palette.setColor(QPalette::Base, QColor(192, 192, 192));
    palette.setColor(QPalette::Text, Qt::black);
    txtLog->setPalette(palette);
    tail_ = QTextCursor(txtLog->document());

    repaint_.setSingleShot(true);
    repaint_.setInterval(40);
    connect(&repaint_, &QTimer::timeout, this, [this] { txtLog->setUpdatesEnabled(true); });
}

void frmLog::Append(const std::string& text) {
    text_ += text;
    if (!repaint_.isActive()) {
        txtLog->setUpdatesEnabled(false);
        repaint_.start();
    }
    QTextCursor& cursor = tail_;
    // One edit, so the box lays out and resizes its scroll bars once per call.
    cursor.beginEditBlock();
    // Line ends become the box's line breaks; a lone CR or LF breaks a line as well.
    size_t from = 0;
    while (from <= text.size()) {
        const size_t at = text.find_first_of("\r\n", from);
        const size_t end = at == std::string::npos ? text.size() : at;
        // Each line is read as the screen reads its texts: a level's Latin-1 name stays legible.
        if (end > from) cursor.insertText(dx7::detail::ToQString(text.substr(from, end - from)));
        if (at == std::string::npos) break;
        cursor.insertBlock();
        from = at + 1;
        if (text[at] == '\r' && from < text.size() && text[from] == '\n') ++from;
    }
    cursor.endEditBlock();
    // The box's caret at the end moved along with the text; it is put back only when the
    // user has moved it. Scrolling to the last line is then one step of the scroll bar.
    if (!txtLog->textCursor().atEnd()) txtLog->moveCursor(QTextCursor::End);
    QScrollBar* bar = txtLog->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void frmLog::Clear() {
    text_.clear();
    txtLog->clear();
    tail_ = QTextCursor(txtLog->document());
}

void frmLog::KeepWith(QWidget* owner) {
    QWindow* parent = owner != nullptr ? owner->windowHandle() : nullptr;
    if (windowHandle() == nullptr) create();
    if (windowHandle()->transientParent() == parent) return;
    windowHandle()->setTransientParent(parent);
    if (!isVisible() || owner == nullptr) return;
    if (ModMain::SetTransientFor(*this, *owner)) return;
    if (QGuiApplication::platformName().startsWith("wayland")) {
        // Mapped again without taking the focus from the game window, which would pause it.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        hide();
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void frmLog::closeEvent(QCloseEvent* event) {
    if (GameState::LogCloseAllowed != rt::kTrue) {
        event->ignore();
        return;
    }
    discarded_ = true;
    event->accept();
}

void frmLog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ModMain::KeepOutOfTaskBar(*this);
    ModMain::OfferOnlyClose(*this);
}
