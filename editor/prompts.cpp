/*
 * Implements the editor's prompts with modal Qt dialogs and decides which implementation callers
 * get. Callers go through Ask, which returns the object set for testing if there is one and
 * otherwise a single shared Qt version. Each real prompt blocks until the user answers and turns a
 * cancel into an empty name, false or nullopt. The file dialog is built by a separate function, so
 * its settings can be examined without running it.
 */
#include "editor/prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace ModEditor {
namespace {

// This is null when no window of the program is active; the dialog then simply has no parent.
QWidget* DialogParent() {
    return QApplication::activeWindow();
}

// A box without a title of its own carries the program's name, as the system's boxes do.
QString TitleOrProgramName(const QString& title) {
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

class QtPrompts : public Prompts {
  public:
    QString AskFileName(const FileDialogSettings& settings) override {
        auto dialog = MakeFileDialog(settings, DialogParent());
        if (dialog->exec() != QDialog::Accepted) return {};
        const QStringList files = dialog->selectedFiles();
        return files.isEmpty() ? QString() : files.front();
    }

    void Message(MessageIcon icon, const QString& text, const QString& title) override {
        QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
        switch (icon) {
            case MessageIcon::None:
                qtIcon = QMessageBox::NoIcon;
                break;
            case MessageIcon::Information:
                qtIcon = QMessageBox::Information;
                break;
            case MessageIcon::Warning:
                qtIcon = QMessageBox::Warning;
                break;
            case MessageIcon::Critical:
                qtIcon = QMessageBox::Critical;
                break;
        }
        QMessageBox box(qtIcon, TitleOrProgramName(title), text, QMessageBox::Ok, DialogParent());
        box.exec();
    }

    bool AskYesNo(const QString& text, const QString& title) override {
        QMessageBox box(QMessageBox::NoIcon, TitleOrProgramName(title), text,
                        QMessageBox::Yes | QMessageBox::No, DialogParent());
        // Anything other than the Yes button counts as no, including closing the box.
        return box.exec() == QMessageBox::Yes;
    }

    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& offered) override {
        // The flag is what separates a cancel from an accepted empty text, since getText returns
        // an empty string for both.
        bool ok = false;
        const QString text = QInputDialog::getText(DialogParent(), TitleOrProgramName(title),
                                                   prompt, QLineEdit::Normal, offered, &ok);
        if (!ok) return std::nullopt;
        return text;
    }
};

Prompts* g_testPrompts = nullptr;

}  // namespace

Prompts& Ask() {
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static QtPrompts real;
    return g_testPrompts != nullptr ? *g_testPrompts : real;
}

void SetPromptsForTesting(Prompts* prompts) {
    // Only the pointer is kept, without ownership: the object must live until another one or
    // nullptr is set.
    g_testPrompts = prompts;
}

std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogSettings& settings, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent, settings.title, settings.folder);
    // Qt's own dialog: its name filter ignores letter case, so "*.Zvl" lists "1.zvl".
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // Clears just the case flag and leaves the dialog's other filter flags as they were.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setNameFilter(settings.filter);
    // Completes a name typed without an ending: with the suffix zvl, 7 comes back as 7.zvl.
    dialog->setDefaultSuffix(settings.defaultSuffix);
    dialog->setAcceptMode(settings.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open also hands back a typed name of a file that does not exist; the reader reports it.
    dialog->setFileMode(QFileDialog::AnyFile);
    // The save dialog replaces an existing file without asking first.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!settings.places.isEmpty()) {
        // Setting the side bar replaces its whole list, so the existing entries are fetched first
        // and the extra folders added behind them.
        QList<QUrl> urls = dialog->sidebarUrls();
        for (const QString& place : settings.places)
            urls.append(QUrl::fromLocalFile(place));
        dialog->setSidebarUrls(urls);
    }
    return dialog;
}

}  // namespace ModEditor
