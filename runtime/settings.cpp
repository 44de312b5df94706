#include "runtime/settings.h"

#include <QSettings>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "runtime/error.h"
#include "runtime/textfile.h"
#include "runtime/user_folders.h"

namespace UserSettings {
namespace {

// A settings file is a few lines; a huge one is not ours and is not read.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

QString Key(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

bool Readable() {
    std::error_code ec;
    const std::filesystem::path path = FilePath();
    if (!std::filesystem::exists(path, ec)) return true;  // QSettings then reads nothing
    return std::filesystem::is_regular_file(path, ec) &&
           std::filesystem::file_size(path, ec) <= kMaxFileBytes && !ec;
}

// Opened for each use: the folder follows the environment (tests give each run its own),
// and nothing stays open between the rare reads and writes.
QSettings Open() {
    return QSettings(QString::fromStdString(FilePath()), QSettings::IniFormat);
}

QVariant Value(std::string_view key) {
    if (!Readable()) return {};
    return Open().value(Key(key));
}

void Store(std::string_view key, const QVariant& value) {
    if (!Readable()) return;  // never replace a file that is not ours
    std::error_code ec;
    std::filesystem::create_directories(rt::UserConfigFolder(), ec);
    // A link under the name is replaced by a file of its own, holding what it showed, so the
    // write below never lands where the link points (Qt's writer would follow it).
    if (std::filesystem::is_symlink(FilePath(), ec)) {
        try {
            const bool shows = std::filesystem::is_regular_file(FilePath(), ec);
            rt::WriteFileAtomically(FilePath(),
                                    shows ? rt::ReadWholeFile(FilePath(), kMaxFileBytes) : "",
                                    rt::LinkPolicy::kReplace);
        } catch (const rt::RuntimeError&) {
            return;  // a failed write is dropped, as any other
        }
    }
    QSettings settings = Open();
    settings.setValue(Key(key), value);
    settings.sync();
}

}  // namespace

std::string FilePath() {
    return (rt::UserConfigFolder() / "zephyrvale.conf").string();
}

std::string Text(std::string_view key, std::string_view fallback) {
    const QVariant value = Value(key);
    if (!value.isValid() || !value.canConvert<QString>()) return std::string(fallback);
    return value.toString().toStdString();
}

void SetText(std::string_view key, std::string_view value) {
    Store(key, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

bool Flag(std::string_view key, bool fallback) {
    const QString value = Value(key).toString();
    if (value == "true") return true;
    if (value == "false") return false;
    return fallback;
}

void SetFlag(std::string_view key, bool value) {
    Store(key, QString(value ? "true" : "false"));
}

}  // namespace UserSettings
