#pragma once
// One QApplication for the whole test program (fonts, widgets and key events need it).
#include <QApplication>

#include "game/platform/dx7.h"

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);  // lives until the program ends
        dx7::InstallFontSubstitutions();
        return a;
    }();
    return *app;
}
