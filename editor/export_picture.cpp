// File > Export Picture...: the level as the game shows it, as a 640 x 480 PNG.
#include <QBuffer>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "editor/mod_editor.h"
#include "editor/prompts.h"
#include "pictures/level_picture.h"
#include "pictures/pictures.h"
#include "runtime/error.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace ModEditor {

QImage LevelPicture(bool lighting) {
    QImage sprites;
    try {
        sprites = pictures::Load(rt::FindDataFile("graphics\\Sprites.bmp"));
    } catch (const rt::RuntimeError&) {
        // No sprite sheet: the level without the player, as the game would show it.
    }
    // The tiles of the set the canvas shows; without lighting, the level lit whole.
    return pictures::DrawLevelPicture(
        Level, PalettePicture, sprites,
        lighting ? pictures::LevelStartLight(Level) : pictures::LevelLight{});
}

void ExportPicture(bool lighting) {
    FileDialogSettings settings;
    settings.title = QStringLiteral("Export Picture...");
    settings.folder = QString::fromStdString(
        (LevelFile.empty() ? rt::UserDataFolder() : LevelFile.parent_path()).string());
    settings.filter = QStringLiteral("PNG Pictures (*.png)");
    settings.defaultSuffix = QStringLiteral("png");
    settings.save = true;
    const QString path = Ask().AskFileName(settings);
    if (path.isEmpty()) return;
    std::error_code ec;
    if (std::filesystem::exists(path.toStdString(), ec) &&
        !Ask().AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?")
                            .arg(QFileInfo(path).fileName()),
                        settings.title)) {
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    try {
        if (!LevelPicture(lighting).save(&buffer, "PNG")) throw rt::RuntimeError(rt::kInvalidCall);
        rt::WriteFileAtomically(path.toStdString(), std::string_view(png.constData(), png.size()));
    } catch (const rt::RuntimeError& e) {
        Ask().Message(MessageIcon::Warning,
                      QStringLiteral("The picture could not be written: %1")
                          .arg(QString::fromStdString(e.Description())),
                      QStringLiteral("Export Picture"));
        return;
    }
    Ask().Message(MessageIcon::Information, QStringLiteral("Picture written to: ") + path,
                  QStringLiteral("Export Picture"));
}

}  // namespace ModEditor
