#include "editor/option_controls.h"

#include <QDir>
#include <QMoveEvent>
#include <QSet>
#include <algorithm>

TypingLimitedEdit::TypingLimitedEdit(int typingLimit, QWidget* parent)
    : QLineEdit(parent), limit_(typingLimit) {
    connect(this, &QLineEdit::textEdited, this, &TypingLimitedEdit::OnEdited);
}

void TypingLimitedEdit::SetText(const QString& text) {
    accepted_ = text;
    setText(text);
}

void TypingLimitedEdit::OnEdited(const QString& text) {
    if (text.size() <= limit_ || text.size() <= accepted_.size()) {
        accepted_ = text;
        return;
    }
    // Too long: keep of what was typed or pasted only as much as fits, as a text box with a
    // typing limit does. The new part lies between what the old and new text share at
    // their start and at their end.
    qsizetype head = 0;
    while (head < accepted_.size() && head < text.size() && accepted_[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < accepted_.size() - head && tail < text.size() - head &&
           accepted_[accepted_.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    const QString inserted = text.mid(head, text.size() - head - tail);
    const qsizetype kept = text.size() - inserted.size();
    const qsizetype room = std::max<qsizetype>(0, limit_ - kept);
    accepted_ = text.left(head) + inserted.left(room) + text.right(tail);
    setText(accepted_);  // not an edit: no second textEdited
    setCursorPosition(static_cast<int>(head + std::min(room, inserted.size())));
}

FileListBox::FileListBox(const QString& pattern, QWidget* parent)
    : QListWidget(parent), pattern_(pattern) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileListBox::SetPath(const std::filesystem::path& folder) {
    SetPaths({folder});
}

void FileListBox::SetPaths(const std::vector<std::filesystem::path>& folders) {
    clear();
    QStringList names;
    QSet<QString> seen;
    for (const std::filesystem::path& folder : folders) {
        QDir dir(QString::fromStdString(folder.string()));
        // No QDir::CaseSensitive: "*.BMP" lists "Dirt.bmp" and "stone.Bmp" as well.
        for (const QString& name : dir.entryList({pattern_}, QDir::Files | QDir::Hidden))
            if (!seen.contains(name.toLower())) {
                seen.insert(name.toLower());
                names.append(name);
            }
    }
    names.sort(Qt::CaseInsensitive);
    addItems(names);
    // One row high: every entry fills the visible row, and the bar steps entry by entry.
    const int rowHeight = std::max(1, height() - 2 * frameWidth());
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(0, rowHeight));
}

int FileListBox::ListIndex() const {
    const QListWidgetItem* item = currentItem();
    return item != nullptr && item->isSelected() ? currentRow() : -1;
}

void FileListBox::SetListIndex(int index) {
    if (index >= 0 && index < count()) {
        setCurrentRow(index);
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
}

void FileListBox::SelectFile(const QString& name) {
    int found = -1;
    for (int i = 0; i < count() && found < 0; ++i)
        if (item(i)->text() == name) found = i;
    for (int i = 0; i < count() && found < 0; ++i)
        if (item(i)->text().compare(name, Qt::CaseInsensitive) == 0) found = i;
    SetListIndex(name.isEmpty() ? -1 : found);
}

QString FileListBox::FileName() const {
    const int index = ListIndex();
    return index < 0 ? QString() : item(index)->text();
}

FixedToolDialog::FixedToolDialog(QWidget* parent, const QString& caption, int width, int height)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(caption);
    setFixedSize(width, height);
    setModal(true);
    // The controls stand at fixed pixel places made for a small 8-point sans face.
    QFont small(QStringLiteral("Liberation Sans"));
    small.setPixelSize(11);
    setFont(small);
}

QPoint FixedToolDialog::CentredPosition() const {
    const QWidget* owner = parentWidget();
    if (owner == nullptr) return pos();
    const QRect area = owner->window()->frameGeometry();
    return area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2);
}

void FixedToolDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    move(CentredPosition());
    placed_ = true;
}

void FixedToolDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Dragged by its title bar: back to the middle of the main window. A window manager
    // that keeps refusing the way back is not argued with forever.
    if (!placed_ || event->pos() == event->oldPos()) return;
    const QPoint home = CentredPosition();
    if (pos() == home) {
        refusedReturns_ = 0;
    } else if (refusedReturns_ < 3) {
        ++refusedReturns_;
        move(home);
    }
}
