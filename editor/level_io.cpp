// File > Open and File > Save: the level file through the file dialog.
#include <QFileInfo>
#include <QString>
#include <exception>
#include <filesystem>
#include <system_error>

#include "editor/mod_editor.h"
#include "editor/prompts.h"
#include "runtime/error.h"
#include "runtime/paths.h"
#include "runtime/user_folders.h"

namespace ModEditor {
namespace {

// Stores every field into a level the moment it is read, and looks at line 1 first.
class EditorLevelSink : public levelfile::LevelModelSink {
  public:
    explicit EditorLevelSink(levelfile::Level& level) : levelfile::LevelModelSink(level) {}

    void OnText(levelfile::Field field, const std::string& line) override {
        if (field == levelfile::Field::Header) {
            if (line.empty()) throw rt::RuntimeError(rt::kInvalidCall);
            if (levelfile::IsOldLevelHeader(line)) {
                Ask().Message(MessageIcon::None,
                              QStringLiteral("Old Level Detected: The Level you have chosen was "
                                             "pre-development, therefore it may not appear "
                                             "properly..."),
                              QString());
            }
            return;
        }
        levelfile::LevelModelSink::OnText(field, line);
    }
};

// Installed, the player's levels live in their own data folder, made here on first use;
// otherwise the levels beside the program.
std::filesystem::path LevelsFolder() {
    if (!rt::UsesUserFolders()) return rt::InProgramFolder("levels");
    const std::filesystem::path folder = rt::UserDataFolder() / "levels";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

FileDialogSettings LevelDialog(bool save) {
    FileDialogSettings settings;
    settings.title = save ? QStringLiteral("Save...") : QStringLiteral("Load...");
    settings.folder = QString::fromStdString(LevelsFolder().string());
    // The player's levels are kept apart from the installed ones, which stay a click away.
    if (rt::UsesUserFolders())
        settings.places = {QString::fromStdString(rt::InProgramFolder("levels").string())};
    settings.filter = QStringLiteral("Zephyrvale Level Files (*.Zvl)");
    settings.defaultSuffix = QStringLiteral("zvl");
    settings.save = save;
    return settings;
}

std::filesystem::path ToPath(const QString& path) {
    return path.toStdString();
}

}  // namespace

void Open() {
    const QString path = Ask().AskFileName(LevelDialog(false));
    if (path.isEmpty()) return;
    ReadLevelFile(path);
}

void Save() {
    const QString path = Ask().AskFileName(LevelDialog(true));
    if (path.isEmpty()) return;
    // Typing "1" must not silently destroy the campaign's first level.
    std::error_code ec;
    if (std::filesystem::exists(ToPath(path), ec) &&
        !Ask().AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                            .arg(QFileInfo(path).fileName()),
                        QStringLiteral("Save..."))) {
        return;
    }
    WriteLevelFile(path);
}

void ReadLevelFile(const QString& path) {
    // Read into a level of its own and taken over only whole: a file cut off half-way must
    // not leave a mix of two levels that Save would then write.
    levelfile::Level read;
    try {
        EditorLevelSink sink(read);
        levelfile::ReadLevelFile(ToPath(path), sink);
    } catch (const std::exception& e) {
        // The second line says what the reader found, so a designer can mend the file.
        QString why;
        if (const auto* level = dynamic_cast<const levelfile::LevelError*>(&e)) {
            why = QString::fromStdString(level->Reason());
            if (level->Line() > 0) why = QStringLiteral("line %1: %2").arg(level->Line()).arg(why);
        } else if (const auto* runtime = dynamic_cast<const rt::RuntimeError*>(&e)) {
            why = QString::fromStdString(runtime->Description());
        }
        Ask().Message(MessageIcon::Critical,
                      QStringLiteral("An Error has occured whilst loading, Unexpected events may "
                                     "occur.") +
                          (why.isEmpty() ? QString() : QStringLiteral("\n") + why),
                      QStringLiteral("Error"));
        return;
    }
    TakeOverLevel(read, QStringLiteral("Open"));
    LevelFile = ToPath(path);
    if (EditorView* view = View()) view->LevelOnDisk();
    // Every field and cell was read, so the level opens even when its graphics set is
    // missing; the canvas is then drawn with the palette picture in use.
    if (!LoadPalettePicture(GraphicsSet))
        WarnMissingGraphicsSet(GraphicsSet, QStringLiteral("Open"));
    Ask().Message(MessageIcon::Information, QStringLiteral("Level Was loaded successfully."),
                  QStringLiteral("Report"));
    RedrawLevel();
}

void WriteLevelFile(const QString& path) {
    try {
        // Written beside the target and moved over it only when complete, so a failing save
        // leaves the level already on disk as it was.
        levelfile::WriteLevelFile(ToPath(path), Level);
    } catch (const std::exception&) {
        Ask().Message(MessageIcon::None, QStringLiteral("Save was not successful."), QString());
        return;
    }
    LevelFile = ToPath(path);
    if (EditorView* view = View()) view->LevelOnDisk();
    Ask().Message(MessageIcon::Information,
                  QStringLiteral("Save was Successful.\nFile Created at: ") + path,
                  QStringLiteral("Report"));
}

}  // namespace ModEditor
