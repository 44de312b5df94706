#include "game/platform/fatal_error.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "runtime/format.h"

namespace ModMain {

rt::RuntimeError CurrentRuntimeError() {
    try {
        throw;
    } catch (const rt::RuntimeError& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return rt::RuntimeError(rt::kOutOfMemory);
    } catch (const std::exception& e) {
        return rt::RuntimeError(51, std::string("Internal error: ") + e.what());
    } catch (...) {
        return rt::RuntimeError(51, "Internal error");
    }
}

void EndProgram(const rt::RuntimeError& error) {
    const std::string text =
        "Run-time error '" + rt::Str(error.Number()) + "':\n\n" + error.Description();
    std::fprintf(stderr, "Zephyrvale1: %s\n", text.c_str());
    if (QApplication::instance())
        QMessageBox::critical(nullptr, "Zephyrvale1", QString::fromStdString(text));
    // The program stops here, in the middle of whatever ran: nothing is unwound or destroyed
    // (windows and devices go with the process), as the run-time library's own end does.
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace ModMain
