// Whole-number scaling or fit, as the player last chose it.
#include <string_view>

#include "game/graphics/mod_gfx.h"
#include "game/platform/dx7.h"
#include "runtime/settings.h"

namespace ModGFX {
namespace {
constexpr std::string_view kFitSetting = "display/fit";
}  // namespace

void UseRememberedScaling() {
    dx7::SetFitToScreen(UserSettings::Flag(kFitSetting, false));
}

void SwitchScaling() {
    const bool fit = !dx7::FitToScreen();
    dx7::SetFitToScreen(fit);
    UserSettings::SetFlag(kFitSetting, fit);
}

}  // namespace ModGFX
