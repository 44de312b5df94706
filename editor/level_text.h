#pragma once
// Level file texts are one byte per character. Names, creators and sound sets are shown as
// 8-bit text (each byte one character, so any byte survives a round trip); the graphics
// set and music file chosen from a folder are this system's file name bytes, so the name
// finds that file again.
#include <QFile>
#include <QString>
#include <string>

namespace ModEditor {

inline QString FromLevelText(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToLevelText(const QString& text) {
    return text.toLatin1().toStdString();
}

inline std::string ToFileName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}
inline QString FromFileName(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

}  // namespace ModEditor
