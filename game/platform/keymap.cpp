/*
 * Turns a Qt key event into a DirectInput key code, the index under which the keyboard table keeps
 * that key. CodeFromEvent first tries the hardware code, which names a physical position whatever
 * the layout, and falls back on Qt's key where that gives nothing. Zero means no code throughout,
 * and the keyboard's event filter passes over such events. A press and its release are translated
 * separately, so both must come out as the same code.
 */
#include "game/platform/keymap.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace dx7::detail {

// Linux numbers 1 to 88 match the DirectInput codes and pass unchanged, so A is 30 in both. The
// keys listed one by one have other numbers there: keypad Enter, for one, is the main Enter's 28
// plus 128, or 156.
int CodeFromLinuxKey(uint32_t linuxKey) {
    if (linuxKey >= 1 && linuxKey <= 88) return static_cast<int>(linuxKey);
    switch (linuxKey) {
        case 96:
            return 156;  // keypad Enter
        case 97:
            return 157;  // right Ctrl
        case 98:
            return 181;  // keypad /
        case 99:
            return 183;  // Print Screen
        case 100:
            return 184;  // right Alt
        case 102:
            return 199;  // Home
        case 103:
            return 200;  // Up
        case 104:
            return 201;  // Page Up
        case 105:
            return 203;  // Left
        case 106:
            return 205;  // Right
        case 107:
            return 207;  // End
        case 108:
            return 208;  // Down
        case 109:
            return 209;  // Page Down
        case 110:
            return 210;  // Insert
        case 111:
            return 211;  // Delete
        case 119:
            return 197;  // Pause
        case 125:
            return 219;  // left Windows key
        case 126:
            return 220;  // right Windows key
        case 127:
            return 221;  // menu key
        default:
            return 0;
    }
}

// Keypad keys are looked up first, since Qt names the same key 7 or Home depending on Num Lock:
// both give 71 here, while the separate Home key gives 199 further down. A keypad key without a
// case of its own goes on to the general tables.
int CodeFromQtKey(int key, bool keypad) {
    if (keypad) {
        switch (key) {
            case Qt::Key_7:
            case Qt::Key_Home:
                return 71;
            case Qt::Key_8:
            case Qt::Key_Up:
                return 72;
            case Qt::Key_9:
            case Qt::Key_PageUp:
                return 73;
            case Qt::Key_Minus:
                return 74;
            case Qt::Key_4:
            case Qt::Key_Left:
                return 75;
            case Qt::Key_5:
            case Qt::Key_Clear:
                return 76;
            case Qt::Key_6:
            case Qt::Key_Right:
                return 77;
            case Qt::Key_Plus:
                return 78;
            case Qt::Key_1:
            case Qt::Key_End:
                return 79;
            case Qt::Key_2:
            case Qt::Key_Down:
                return 80;
            case Qt::Key_3:
            case Qt::Key_PageDown:
                return 81;
            case Qt::Key_0:
            case Qt::Key_Insert:
                return 82;
            case Qt::Key_Period:
            case Qt::Key_Delete:
                return 83;
            case Qt::Key_Asterisk:
                return 55;
            case Qt::Key_Slash:
                return 181;
            case Qt::Key_Enter:
            case Qt::Key_Return:
                return 156;
            default:
                break;
        }
    }
    static constexpr char kRow1[] = "1234567890";  // codes 2..11
    // Qt's values for digits and letters equal the ASCII characters, capitals for letters, so a
    // plain comparison finds them. The codes jump between keyboard rows (P is 25, A is 30), hence
    // a table in step with the letters.
    static constexpr char kLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
    static constexpr int kLetterCodes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                           33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    for (int i = 0; i < 10; ++i) {
        if (key == kRow1[i]) return 2 + i;
    }
    for (int i = 0; i < 26; ++i) {
        if (key == kLetters[i]) return kLetterCodes[i];
    }
    // F1 to F10 run without a gap, so F10 gives 59 + 9 = 68; F11 and F12 lie apart and are left to
    // the switch.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) return 59 + (key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Escape:
            return 1;
        case Qt::Key_Minus:
            return 12;
        case Qt::Key_Equal:
            return 13;
        case Qt::Key_Backspace:
            return 14;
        case Qt::Key_Tab:
        // Shift+Tab arrives as Backtab, yet it is the same physical key.
        case Qt::Key_Backtab:
            return 15;
        case Qt::Key_BracketLeft:
            return 26;
        case Qt::Key_BracketRight:
            return 27;
        case Qt::Key_Return:
            return 28;
        // Qt's key does not tell left from right, so Control, Shift and Meta get the left key's
        // code here; the Linux table keeps right Ctrl apart as 157.
        case Qt::Key_Control:
            return 29;
        case Qt::Key_Semicolon:
            return 39;
        case Qt::Key_Apostrophe:
            return 40;
        case Qt::Key_QuoteLeft:
            return 41;
        case Qt::Key_Shift:
            return 42;
        case Qt::Key_Backslash:
            return 43;
        case Qt::Key_Comma:
            return 51;
        case Qt::Key_Period:
            return 52;
        case Qt::Key_Slash:
            return 53;
        case Qt::Key_Asterisk:
            return 55;
        case Qt::Key_Alt:
            return 56;
        case Qt::Key_Space:
            return 57;
        case Qt::Key_CapsLock:
            return 58;
        case Qt::Key_NumLock:
            return 69;
        case Qt::Key_ScrollLock:
            return 70;
        case Qt::Key_F11:
            return 87;
        case Qt::Key_F12:
            return 88;
        case Qt::Key_Enter:
            return 156;
        case Qt::Key_Print:
            return 183;
        case Qt::Key_AltGr:
            return 184;
        case Qt::Key_Pause:
            return 197;
        case Qt::Key_Home:
            return 199;
        case Qt::Key_Up:
            return 200;
        case Qt::Key_PageUp:
            return 201;
        case Qt::Key_Left:
            return 203;
        case Qt::Key_Right:
            return 205;
        case Qt::Key_End:
            return 207;
        case Qt::Key_Down:
            return 208;
        case Qt::Key_PageDown:
            return 209;
        case Qt::Key_Insert:
            return 210;
        case Qt::Key_Delete:
            return 211;
        case Qt::Key_Meta:
            return 219;
        case Qt::Key_Menu:
            return 221;
        default:
            return 0;
    }
}

// The platform is asked once, at the first call, and remembered, so the QGuiApplication must exist
// by then.
int CodeFromEvent(const QKeyEvent& event) {
    // X11 and Wayland give key codes 8 above the Linux ones; elsewhere (and for synthetic
    // events, whose scan code is 0) Qt's key is all there is.
    static const bool linuxScanCodes = QGuiApplication::platformName() == QLatin1String("xcb") ||
                                       QGuiApplication::platformName().startsWith("wayland");
    // The comparison also keeps the unsigned subtraction from wrapping; scan code 38 becomes Linux
    // key 30.
    if (linuxScanCodes && event.nativeScanCode() > 8) {
        // A key the Linux table lacks gives 0 and still gets its chance through Qt's key.
        if (const int code = CodeFromLinuxKey(event.nativeScanCode() - 8)) return code;
    }
    return CodeFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

}  // namespace dx7::detail
