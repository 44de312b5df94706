#include "game/platform/fonts.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "game/platform/text_codec.h"

namespace dx7 {
namespace {

struct StandIn {
    const char* asked;
    QStringList faces;
    int stretch;       // percent of the stand-in's own width
    double wordSpace;  // extra space between words, as a share of the pixel size
};

// The game's digital face also writes whole sentences (the loading and end screens), so its
// stand-in is the fourteen-segment DSEG face, whose letters read far better than seven
// segments can draw them. Its glyphs are two thirds wider than those of the narrow face the
// game was laid out with: unnarrowed, "00:19" would not fit the timer window, and narrowed,
// its slim blank would run the words together without the extra word space.
const StandIn kStandIns[] = {
    {"Times New Roman", {"Liberation Serif"}, 100, 0},
    {"Arial", {"Liberation Sans"}, 100, 0},
    {"Verdana", {"DejaVu Sans"}, 100, 0},
    {"Digiface", {"DSEG14 Classic", "DSEG7 Classic"}, 60, 0.3},
    {"Fixedsys", {"Liberation Mono", "DejaVu Sans Mono"}, 100, 0},
};

}  // namespace

void InstallFontSubstitutions() {
    for (const StandIn& s : kStandIns)
        QFont::insertSubstitutions(s.asked, s.faces);
}

namespace detail {

QFont ToQFont(const Font& font) {
    const QString family = ToQString(font.name);
    QFont q(family);
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * 96.0 / 72.0))));
    q.setBold(font.bold);
    for (const StandIn& s : kStandIns) {
        if (family.compare(QLatin1String(s.asked), Qt::CaseInsensitive) != 0) continue;
        if (s.stretch != 100) q.setStretch(s.stretch);
        if (s.wordSpace > 0) q.setWordSpacing(std::round(q.pixelSize() * s.wordSpace));
    }
    return q;
}

}  // namespace detail
}  // namespace dx7
