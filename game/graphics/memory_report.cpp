// The memory report written into the log around the display's set-up and shut-down.
#include <cmath>

#include "game/graphics/gfx_log.h"
#include "game/graphics/mod_gfx.h"
#include "game/state/game_state.h"
#include "runtime/format.h"

namespace ModGFX {
namespace {

// part / whole x 100 in single precision. A total the machine does not report (0) gives 0%:
// a missing statistic must not stop the display from being set up.
float Percentage(double part, double whole) {
    if (whole <= 0) return 0.0f;
    return static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
}

std::string Kb(double bytes) {
    return rt::Format(bytes / 1024.0, "###,###,###,###.0");
}

}  // namespace

void LogMemoryReport(bool shortForm) {
    if (!GameState::DDraw) throw rt::RuntimeError(rt::kObjectNotSet);
    dx7::DDCAPS hardware, emulation;
    GameState::DDraw->GetCaps(hardware, emulation);
    const dx7::MemoryStatus memory = dx7::GlobalMemoryStatus();

    const double videoTotal = hardware.lVidMemTotal, videoFree = hardware.lVidMemFree;
    const double physTotal = static_cast<double>(memory.totalPhysical);
    const double physFree = static_cast<double>(memory.availablePhysical);
    const double virtTotal = static_cast<double>(memory.totalVirtual);
    const double virtFree = static_cast<double>(memory.availableVirtual);
    const float videoPct = Percentage(videoFree, videoTotal);
    const float physPct = Percentage(physFree, physTotal);
    const float virtPct = Percentage(virtFree, virtTotal);

    auto whole = [](double bytes) {
        return rt::Str(static_cast<long long>(std::floor(bytes / 1024.0)));
    };
    if (!shortForm) LogLine("Info: Total Video Memory is " + whole(videoTotal) + " Kb");
    LogLine("Info: Available Video Memory totals " + whole(videoFree) + " Kb" + " (" +
            rt::Format(videoPct, "#.0") + "%)");
    if (!shortForm) LogLine("Info: Total Physical RAM is " + Kb(physTotal) + " Kb");
    LogLine("Info: Available Physical RAM totals " + Kb(physFree) + " Kb  (" +
            rt::Format(physPct, "###,###,###,###.0") + "%)");
    if (!shortForm) LogLine("Info: Total Virtual Memory is " + Kb(virtTotal) + " Kb");
    LogLine("Info: Available Virtual Memory totals " + Kb(virtFree) + " Kb  (" +
            rt::Format(virtPct, "###,###,###,###.0") + "%)");
}

}  // namespace ModGFX
