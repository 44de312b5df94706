#pragma once
// The font faces the game names, and the installed faces that stand in for them.
#include <QFont>

#include "game/platform/dx7.h"

namespace dx7::detail {

// The Qt font for a game font: the size in points at 96 pixels per inch, and a stand-in face
// narrowed where it is much wider than the face it replaces.
QFont ToQFont(const Font& font);

}  // namespace dx7::detail
