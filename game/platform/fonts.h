#pragma once
// The font faces the game names, and the installed faces that stand in for them.
#include <QFont>
#include <QString>
#include <optional>

#include "game/platform/dx7.h"

namespace dx7::detail {

// The Qt font for a game font: the size in points at 96 pixels per inch, and a stand-in face
// narrowed where it is much wider than the face it replaces.
QFont ToQFont(const Font& font);

// The face a clock read-out of this font is drawn in, for a game face whose stand-in writes
// digits unlike the face it replaces; none for every other face.
std::optional<QFont> ToReadoutQFont(const Font& font);

// True for a text of digits and clock punctuation only ("02:05").
bool IsReadout(const QString& text);

}  // namespace dx7::detail
