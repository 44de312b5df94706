/*
 * Turns a tile code into the text of a palette tooltip: the rules' tile table sorts the code into
 * a kind, the kind picks the wording, and the code goes in front. Nothing is stored between calls.
 */
#include "editor/tile_info.h"

#include "rules/tiles.h"

namespace ModEditor {

QString TileDescription(int code) {
    using Tiles::Kind;
    QString what;
    // There is no default, so a kind without a case here would leave the text empty after "code:
    // ".
    switch (Tiles::KindOf(code)) {
        case Kind::OpenFloor:
            what = QStringLiteral("open floor");
            break;
        case Kind::Wall:
            what = QStringLiteral("wall");
            break;
        case Kind::Plain:
            what = QStringLiteral("plain tile");
            break;
        case Kind::Fruit:
            // The points come from the rules for this very code, so 15 reads "15: fruit worth 2".
            what = QStringLiteral("fruit worth %1").arg(Tiles::FruitPoints(code));
            break;
        case Kind::Animated:
            what = QStringLiteral("animated tile");
            break;
        case Kind::LightSource:
            what = QStringLiteral("light source, value = light radius");
            break;
        case Kind::StartGate:
            what = QStringLiteral("start gate");
            break;
        case Kind::LevelChange:
            what = QStringLiteral("level change, value = next level");
            break;
        case Kind::ConveyorUp:
            what = QStringLiteral("conveyor up");
            break;
        case Kind::ConveyorDown:
            what = QStringLiteral("conveyor down");
            break;
        case Kind::ConveyorRight:
            what = QStringLiteral("conveyor right");
            break;
        case Kind::ConveyorLeft:
            what = QStringLiteral("conveyor left");
            break;
        case Kind::Gate:
            what = QStringLiteral("gate, value = key number");
            break;
        case Kind::KeySwitch:
            what = QStringLiteral("key switch, opens the gates of its value");
            break;
        case Kind::Teleporter:
            // The code appears twice in the result, since the other cell is named by the same tile
            // number.
            what = QStringLiteral("teleporter to another %1 cell").arg(code);
            break;
        case Kind::Undefined:
            what = QStringLiteral("no tile, acts as a wall");
            break;
    }
    // The tool tests compare this whole string, number and wording alike.
    return QString::number(code) + QStringLiteral(": ") + what;
}

}  // namespace ModEditor
