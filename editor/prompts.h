#pragma once
// The editor's questions and reports to the user: file dialog, message boxes, the yes/no
// question and the one-line input box. They all go through one replaceable object so that
// tests can answer them without a modal dialog ever blocking.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace ModEditor {

enum class MessageIcon { None, Information, Warning, Critical };

struct FileDialogSettings {
    QString title;
    QString folder;
    QString filter;  // Qt form: "Description (*.ext)"
    QString defaultSuffix;
    bool save = false;
    QStringList places;  // folders offered in the dialog's side bar besides its own
};

class Prompts {
  public:
    virtual ~Prompts() = default;
    // The chosen file's full path; empty when the user cancelled.
    virtual QString AskFileName(const FileDialogSettings& settings) = 0;
    // A box with an OK button. An empty title means no title of its own (the program's).
    virtual void Message(MessageIcon icon, const QString& text, const QString& title) = 0;
    // A box with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& title) = 0;
    // The one-line input box; nullopt when cancelled.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                            const QString& offered) = 0;
};

// The prompts in use: the real dialogs unless a test put its own in place.
Prompts& Ask();
// Tests answer the prompts themselves; nullptr brings the real dialogs back.
void SetPromptsForTesting(Prompts* prompts);

// The file dialog exactly as the real prompts show it (the filter matches without regard
// to letter case).
std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogSettings& settings, QWidget* parent);

}  // namespace ModEditor
