#pragma once
// Turns a DirectX result code into its constant name and a one-sentence description.
#include <cstdint>
#include <string>

class clsDX7Err {
  public:
    // Each sets exactErrorReturn to the constant's name ("<NONE>" when the number is not in
    // the family) and returns the description (or the family's fall-back text).
    std::string RetD3DRMErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const;
    std::string RetD3DIMErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const;
    std::string RetDDrawErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const;
    std::string RetDInputErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const;
    std::string RetDMusicErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const;
    std::string RetDPlayErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const;
    std::string RetDSoundErrorDesc(int32_t errorNumber, std::string& exactErrorReturn) const;
};
