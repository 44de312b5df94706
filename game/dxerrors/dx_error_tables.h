#pragma once
// The seven families of DirectX result codes that clsDX7Err names and describes. Each row is
// a number (the 32-bit pattern, compared exactly), the constant's name as the game logs it,
// and a one-sentence description. Within a family no number occurs twice.
#include <cstdint>
#include <span>

#include "game/platform/result_codes.h"

namespace DXErrorTables {

struct Row {
    int32_t number;
    const char* name;
    const char* description;
};

struct Family {
    // What a number that is not in the family gets as its description.
    const char* fallback;
    std::span<const Row> rows;
};

// A result code written as its 32-bit pattern (0x8876000A).
using dx7::Code;

extern const Family kD3DRM;
extern const Family kD3DIM;
extern const Family kDDraw;
extern const Family kDInput;
extern const Family kDMusic;
extern const Family kDPlay;
extern const Family kDSound;

}  // namespace DXErrorTables
