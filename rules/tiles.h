#pragma once
// The tile table: what each tile code does. The game's rules and the level solver both ask
// here, so the rules live in one place.
#include <cstdint>

namespace Tiles {

enum class Kind : uint8_t {
    OpenFloor,      // 0
    Wall,           // 1
    Plain,          // 2-13, 22-34
    Fruit,          // 14-17
    Animated,       // 18-21
    LightSource,    // 35-37
    StartGate,      // 38-40
    LevelChange,    // 41-43
    ConveyorUp,     // 44-47
    ConveyorDown,   // 48-51
    ConveyorRight,  // 52-55
    ConveyorLeft,   // 56-59
    Gate,           // 60
    KeySwitch,      // 61
    Teleporter,     // 62-65
    Undefined,      // 66-255
};

constexpr uint8_t kFruitFirst = 14, kFruitLast = 17;
constexpr uint8_t kGate = 60, kKeySwitch = 61;
constexpr uint8_t kTeleporterFirst = 62, kTeleporterLast = 65;

constexpr Kind KindOf(int code) {
    if (code == 0) return Kind::OpenFloor;
    if (code == 1) return Kind::Wall;
    if (code <= 13) return Kind::Plain;
    if (code <= 17) return Kind::Fruit;
    if (code <= 21) return Kind::Animated;
    if (code <= 34) return Kind::Plain;
    if (code <= 37) return Kind::LightSource;
    if (code <= 40) return Kind::StartGate;
    if (code <= 43) return Kind::LevelChange;
    if (code <= 47) return Kind::ConveyorUp;
    if (code <= 51) return Kind::ConveyorDown;
    if (code <= 55) return Kind::ConveyorRight;
    if (code <= 59) return Kind::ConveyorLeft;
    if (code == 60) return Kind::Gate;
    if (code == 61) return Kind::KeySwitch;
    if (code <= 65) return Kind::Teleporter;
    return Kind::Undefined;
}

// Walking into the cell is refused: walls, shut gates and undefined codes.
constexpr bool BlocksWalking(int code) {
    return code == 1 || code == 60 || code >= 66;
}

// Points for walking into fruit; 0 for any other code.
constexpr int FruitPoints(int code) {
    switch (code) {
        case 14:
            return 1;
        case 15:
            return 2;
        case 16:
            return 5;
        case 17:
            return 10;
        default:
            return 0;
    }
}

constexpr bool IsAnimated(int code) {
    const Kind k = KindOf(code);
    return k == Kind::Animated || k == Kind::StartGate || k == Kind::LevelChange ||
           k == Kind::ConveyorUp || k == Kind::ConveyorDown || k == Kind::ConveyorRight ||
           k == Kind::ConveyorLeft;
}

// The next animation frame of an animated code; other codes stay as they are.
constexpr uint8_t NextFrame(int code) {
    switch (code) {
        case 21:
            return 18;
        case 40:
            return 38;
        case 43:
            return 41;
        case 47:
            return 44;
        case 51:
            return 48;
        case 55:
            return 52;
        case 59:
            return 56;
        default:
            return static_cast<uint8_t>(IsAnimated(code) ? code + 1 : code);
    }
}

constexpr bool IsStartGate(int code) {
    return code >= 38 && code <= 40;
}
constexpr bool IsLevelChange(int code) {
    return code >= 41 && code <= 43;
}
constexpr bool IsTeleporter(int code) {
    return code >= 62 && code <= 65;
}
// Space does something on the cell: an exit, a teleporter or a key switch.
constexpr bool SpaceActs(int code) {
    return IsLevelChange(code) || IsTeleporter(code) || code == kKeySwitch;
}

// The conveyor's push (dx, dy) for conveyor codes; (0, 0) otherwise.
struct Push {
    int dx, dy;
};
constexpr Push ConveyorPush(int code) {
    switch (KindOf(code)) {
        case Kind::ConveyorUp:
            return {0, -1};
        case Kind::ConveyorDown:
            return {0, 1};
        case Kind::ConveyorRight:
            return {1, 0};
        case Kind::ConveyorLeft:
            return {-1, 0};
        default:
            return {0, 0};
    }
}

// Light the cell gives under spot lighting: -1 for none, else the radius before the stamp
// limits it to 4 (light sources and level changes take it from the cell's value).
constexpr int LightRadius(int code, int value) {
    switch (KindOf(code)) {
        case Kind::LightSource:
        case Kind::LevelChange:
            return value;
        case Kind::StartGate:
            return 4;
        default:
            return -1;
    }
}

}  // namespace Tiles
