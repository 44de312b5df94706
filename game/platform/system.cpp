// Services of the machine beside DirectX: the cursor counter, the beep and memory figures.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <fstream>
#include <sstream>
#include <string>

#include "game/platform/dx7.h"

namespace dx7 {

int ShowCursor(bool show) {
    static int counter = 0;
    const int before = counter;
    counter += show ? 1 : -1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (before >= 0 && counter < 0) QGuiApplication::setOverrideCursor(Qt::BlankCursor);
        if (before < 0 && counter >= 0) QGuiApplication::restoreOverrideCursor();
    }
    return counter;
}

void Beep() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

MemoryStatus GlobalMemoryStatus() {
    // Physical: MemTotal and MemAvailable. Virtual: what the program could commit, the RAM
    // plus the swap space (MemTotal + SwapTotal), of which MemAvailable + SwapFree is free.
    uint64_t memTotal = 0, memAvailable = 0, swapTotal = 0, swapFree = 0;
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string name;
        uint64_t kb = 0;
        fields >> name >> kb;
        if (name == "MemTotal:") memTotal = kb;
        if (name == "MemAvailable:") memAvailable = kb;
        if (name == "SwapTotal:") swapTotal = kb;
        if (name == "SwapFree:") swapFree = kb;
    }
    MemoryStatus status;
    status.totalPhysical = memTotal * 1024;
    status.availablePhysical = memAvailable * 1024;
    status.totalVirtual = (memTotal + swapTotal) * 1024;
    status.availableVirtual = (memAvailable + swapFree) * 1024;
    return status;
}

}  // namespace dx7
