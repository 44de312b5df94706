/*
 * Looks up DirectX result codes in constant tables. Each public method only chooses the family;
 * Describe then walks that family's rows and gives back the name through the reference and the
 * description as its result. An unknown number is not an error: it yields "<NONE>" and the
 * family's own fall-back text. The class keeps no state, so calls do not affect one another.
 */
#include "game/dxerrors/clsDX7Err.h"

#include "game/dxerrors/dx_error_tables.h"

namespace {

// Looks the number up; the name is assigned on every call, so a reused string never keeps a
// stale name from an earlier one.
std::string Describe(const DXErrorTables::Family& family, int32_t errorNumber,
                     std::string& exactErrorReturn) {
    // A plain scan is enough, and the order of rows has no effect on the result because a number
    // occurs once per family.
    for (const DXErrorTables::Row& row : family.rows) {
        if (row.number == errorNumber) {
            exactErrorReturn = row.name;
            return row.description;
        }
    }
    exactErrorReturn = "<NONE>";
    return family.fallback;
}

}  // namespace

// The caller must pick the method that fits the interface which returned the code, since the same
// number can be in several families: 0 gives "D3DRM_OK" here and "D3D_OK" from RetD3DIMErrorDesc.
std::string clsDX7Err::RetD3DRMErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const {
    return Describe(DXErrorTables::kD3DRM, errorNumber, exactErrorReturn);
}
std::string clsDX7Err::RetD3DIMErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const {
    return Describe(DXErrorTables::kD3DIM, errorNumber, exactErrorReturn);
}
std::string clsDX7Err::RetDDrawErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const {
    return Describe(DXErrorTables::kDDraw, errorNumber, exactErrorReturn);
}
std::string clsDX7Err::RetDInputErrorDesc(int32_t errorNumber,
                                          std::string& exactErrorReturn) const {
    return Describe(DXErrorTables::kDInput, errorNumber, exactErrorReturn);
}
std::string clsDX7Err::RetDMusicErrorDesc(int32_t errorNumber,
                                          std::string& exactErrorReturn) const {
    return Describe(DXErrorTables::kDMusic, errorNumber, exactErrorReturn);
}
std::string clsDX7Err::RetDPlayErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const {
    return Describe(DXErrorTables::kDPlay, errorNumber, exactErrorReturn);
}
std::string clsDX7Err::RetDSoundErrorDesc(int32_t errorNumber,
                                          std::string& exactErrorReturn) const {
    return Describe(DXErrorTables::kDSound, errorNumber, exactErrorReturn);
}
