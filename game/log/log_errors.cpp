// The error lines every module writes into the log.
#include "game/dxerrors/clsDX7Err.h"
#include "game/log/mod_log.h"
#include "game/state/game_state.h"
#include "runtime/format.h"

namespace ModLog {
namespace {
// The run-time library's name, as every run-time error line opens.
constexpr const char* kRunTimeTag = "Runtime: ";

// The one place that fixes the "description (name)" form shared by the four DirectX functions
// below.
std::string DescribedAs(const std::string& description, const std::string& name) {
    return description + " (" + name + ")";
}
}  // namespace

// Puts the error's number in the brackets, where the DirectX lines have a name.
std::string RunTimeErrorLine(const rt::RuntimeError& e) {
    return kRunTimeTag + e.Description() + " (" + rt::Str(e.Number()) + ")";
}

// The lookup returns the description and fills name, so it must run before the two are joined.
std::string DDrawError(int32_t number) {
    std::string name;
    const std::string description = GameState::DXErrors().RetDDrawErrorDesc(number, name);
    return DescribedAs(description, name);
}

// Takes the same steps as DDrawError, but the number is looked up among the DirectInput errors.
std::string DInputError(int32_t number) {
    std::string name;
    const std::string description = GameState::DXErrors().RetDInputErrorDesc(number, name);
    return DescribedAs(description, name);
}

// Expects a number returned by DirectSound.
std::string DSoundError(int32_t number) {
    std::string name;
    const std::string description = GameState::DXErrors().RetDSoundErrorDesc(number, name);
    return DescribedAs(description, name);
}

// Expects a number returned by DirectMusic.
std::string DMusicError(int32_t number) {
    std::string name;
    const std::string description = GameState::DXErrors().RetDMusicErrorDesc(number, name);
    return DescribedAs(description, name);
}

}  // namespace ModLog
