#pragma once
// Controls of the option dialogs that Qt has no exact counterpart for.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPoint>
#include <filesystem>
#include <vector>

// A text box whose limit holds for typing only: a longer text put in by the program (a
// name from a loaded level) is shown and kept whole, and can be shortened but not grown.
class TypingLimitedEdit : public QLineEdit {
    Q_OBJECT

  public:
    TypingLimitedEdit(int typingLimit, QWidget* parent);
    void SetText(const QString& text);

  private:
    void OnEdited(const QString& text);

    int limit_;
    QString accepted_;
};

// A list of the files of one folder whose names match a pattern such as "*.BMP" without
// regard to letter case, in name order.
class FileListBox : public QListWidget {
    Q_OBJECT

  public:
    FileListBox(const QString& pattern, QWidget* parent);
    // Lists the folder's files; call it once the list has its size.
    void SetPath(const std::filesystem::path& folder);
    // Lists the files of several folders as one; a name in an earlier folder hides the same
    // name, in any case, in a later one.
    void SetPaths(const std::vector<std::filesystem::path>& folders);
    // The selected position, -1 when nothing is selected.
    int ListIndex() const;
    // Selects a position; one that does not exist selects nothing.
    void SetListIndex(int index);
    // Selects the file of that name (letter case need not match, as the folder is searched
    // that way); a name the folder does not hold selects nothing.
    void SelectFile(const QString& name);
    // The selected file's name without its folder; empty when nothing is selected.
    QString FileName() const;

  private:
    QString pattern_;
};

// A fixed tool window without minimise and maximise buttons, kept out of the task bar, that
// stands centred over its parent and cannot be moved away from there.
class FixedToolDialog : public QDialog {
    Q_OBJECT

  public:
    FixedToolDialog(QWidget* parent, const QString& caption, int width, int height);

  protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    QPoint CentredPosition() const;
    bool placed_ = false;
    int refusedReturns_ = 0;
};
