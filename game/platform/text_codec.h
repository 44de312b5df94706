#pragma once
#include <QString>
#include <QStringDecoder>
#include <string>

namespace dx7::detail {

// Texts reach the platform as bytes: UTF-8 when they are valid UTF-8, else the Windows
// Latin-1 the game's data files were written in.
inline QString ToQString(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace dx7::detail
