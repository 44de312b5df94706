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
    int stretch;  // percent of the stand-in's own width
};

// DSEG7's digits are two thirds wider than those of the narrow seven-segment face the game
// was laid out with: unnarrowed, "00:19" would not fit the timer window.
const StandIn kStandIns[] = {
    {"Times New Roman", {"Liberation Serif"}, 100},
    {"Arial", {"Liberation Sans"}, 100},
    {"Verdana", {"DejaVu Sans"}, 100},
    {"Digiface", {"DSEG7 Classic"}, 60},
    {"Fixedsys", {"Liberation Mono", "DejaVu Sans Mono"}, 100},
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
        if (s.stretch != 100 && family.compare(QLatin1String(s.asked), Qt::CaseInsensitive) == 0) {
            q.setStretch(s.stretch);
        }
    }
    return q;
}

}  // namespace detail
}  // namespace dx7
