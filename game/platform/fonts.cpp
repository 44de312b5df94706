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
    // A clock read-out ("02:05") of this face takes its LCD digits from here instead.
    const char* readoutFace = nullptr;
    int readoutStretch = 100;  // percent of the read-out face's own width
};

// The game's digital face writes whole sentences on the loading and end screens, which a
// segmented face cannot make readable: the IBM 3270 terminal face keeps the digital look, and
// whole, at its own width, the longest end-screen line still fits the screen. The timer
// window's read-out keeps the LCD digits of seven segments, narrowed to fit the window, which
// digits bear well.
const StandIn kStandIns[] = {
    {"Times New Roman", {"Liberation Serif"}},
    {"Arial", {"Liberation Sans"}},
    {"Verdana", {"DejaVu Sans"}},
    {"Digiface", {"IBM 3270", "DejaVu Sans Mono"}, "DSEG7 Classic", 60},
    {"Fixedsys", {"Liberation Mono", "DejaVu Sans Mono"}},
};

const StandIn* StandInFor(const QString& family) {
    for (const StandIn& s : kStandIns)
        if (family.compare(QLatin1String(s.asked), Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

int PixelSize(const Font& font) {
    return std::max(1, static_cast<int>(std::lround(font.size * 96.0 / 72.0)));
}

}  // namespace

void InstallFontSubstitutions() {
    for (const StandIn& s : kStandIns)
        QFont::insertSubstitutions(s.asked, s.faces);
}

namespace detail {

QFont ToQFont(const Font& font) {
    QFont q(ToQString(font.name));
    q.setPixelSize(PixelSize(font));
    q.setBold(font.bold);
    return q;
}

std::optional<QFont> ToReadoutQFont(const Font& font) {
    const StandIn* s = StandInFor(ToQString(font.name));
    if (!s || !s->readoutFace) return std::nullopt;
    QFont q(QString::fromLatin1(s->readoutFace));
    q.setPixelSize(PixelSize(font));
    q.setBold(font.bold);
    if (s->readoutStretch != 100) q.setStretch(s->readoutStretch);
    return q;
}

bool IsReadout(const QString& text) {
    if (text.isEmpty()) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char(':') || c == QLatin1Char('.') ||
               c == QLatin1Char(' ');
    });
}

}  // namespace detail
}  // namespace dx7
