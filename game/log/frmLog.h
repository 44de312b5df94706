#pragma once
// The run-time log window: a read-only text box that fills it. Its text is the log.
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>
#include <string>

class frmLog : public QWidget {
    Q_OBJECT

  public:
    explicit frmLog(QWidget* parent = nullptr);

    // Appends text as it stands; "\r\n" in it ends a line. The caret goes to the end.
    void Append(const std::string& text);
    void Clear();
    // The whole text, with CR LF line ends, exactly as appended.
    const std::string& Text() const { return text_; }
    // True once the user has closed the window: its text is gone and the log starts a new one.
    bool Discarded() const { return discarded_; }
    // Makes the window a transient of owner's window (none when owner is null). Window
    // systems read the owner when a window is mapped: a shown window has it rewritten on
    // X11 and is mapped again on Wayland.
    void KeepWith(QWidget* owner);

    QPlainTextEdit* txtLog;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Not shown in the task bar; a close button only.
    void showEvent(QShowEvent* event) override;

  private:
    // The text as appended: the box shows the same lines, so reading the log back never
    // walks the box's document.
    std::string text_;
    bool discarded_ = false;
    // A burst of lines is painted once: the box's painting waits for this timer, while its
    // text, caret and the program's event processing go on at every line.
    QTimer repaint_;
    // Stays at the end of the box's text: every append goes in through it.
    QTextCursor tail_;
};
