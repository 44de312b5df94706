// Placeholder tables until the full ones land: every number gets its family's fall-back.
#include "game/dxerrors/clsDX7Err.h"

namespace {
// Answers each family's lookup with the same kind of fall-back: the error number is ignored, the
// caller's name string is overwritten with <NONE>, and the sentence is built around the family's
// component name. For "DirectSound" that gives "Error number did no match a DirectSound Error
// Code", the same text as the fall-back in that family's table, so the two wordings must stay
// equal.
std::string Fallback(const char* family, std::string& name) {
    name = "<NONE>";
    return std::string("Error number did no match a ") + family + " Error Code";
}
}  // namespace

std::string clsDX7Err::RetD3DRMErrorDesc(int32_t, std::string& n) const {
    return Fallback("Direct3D Retained Mode", n);
}
std::string clsDX7Err::RetD3DIMErrorDesc(int32_t, std::string& n) const {
    return Fallback("Direct3D Immediate Mode", n);
}
std::string clsDX7Err::RetDDrawErrorDesc(int32_t, std::string& n) const {
    return Fallback("DirectDraw", n);
}
std::string clsDX7Err::RetDInputErrorDesc(int32_t, std::string& n) const {
    return Fallback("DirectInput", n);
}
std::string clsDX7Err::RetDMusicErrorDesc(int32_t, std::string& n) const {
    return Fallback("DirectMusic", n);
}
std::string clsDX7Err::RetDPlayErrorDesc(int32_t, std::string& n) const {
    return Fallback("DirectPlay", n);
}
std::string clsDX7Err::RetDSoundErrorDesc(int32_t, std::string& n) const {
    return Fallback("DirectSound", n);
}
