#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

#include "game/platform/dx7.h"
#include "game/platform/keymap.h"
#include "game/platform/tests/test_app.h"

namespace {

using dx7::detail::CodeFromLinuxKey;
using dx7::detail::CodeFromQtKey;

TEST(KeyMap, QtKeysBecomeDirectInputCodes) {
    struct Case {
        int key;
        bool keypad;
        int code;
    };
    for (const Case& c : {Case{Qt::Key_Escape, false, 1},   Case{Qt::Key_Tab, false, 15},
                          Case{Qt::Key_Return, false, 28},  Case{Qt::Key_Enter, true, 156},
                          Case{Qt::Key_Enter, false, 156},  Case{Qt::Key_F, false, 33},
                          Case{Qt::Key_Space, false, 57},   Case{Qt::Key_Up, false, 200},
                          Case{Qt::Key_Left, false, 203},   Case{Qt::Key_Right, false, 205},
                          Case{Qt::Key_Down, false, 208},   Case{Qt::Key_Q, false, 16},
                          Case{Qt::Key_M, false, 50},       Case{Qt::Key_1, false, 2},
                          Case{Qt::Key_0, false, 11},       Case{Qt::Key_8, true, 72},
                          Case{Qt::Key_F1, false, 59},      Case{Qt::Key_F12, false, 88},
                          Case{Qt::Key_Delete, false, 211}, Case{Qt::Key_unknown, false, 0}}) {
        EXPECT_EQ(CodeFromQtKey(c.key, c.keypad), c.code) << std::hex << c.key;
    }
}

TEST(KeyMap, LinuxKeyCodesBecomeDirectInputCodes) {
    struct Case {
        uint32_t linux;
        int code;
    };
    for (const Case& c : {Case{1, 1}, Case{15, 15}, Case{28, 28}, Case{33, 33}, Case{57, 57},
                          Case{88, 88}, Case{96, 156}, Case{103, 200}, Case{105, 203},
                          Case{106, 205}, Case{108, 208}, Case{0, 0}, Case{240, 0}}) {
        EXPECT_EQ(CodeFromLinuxKey(c.linux), c.code) << c.linux;
    }
}

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestApp();
        dx7::ReleaseAllKeys();
        input = dx7::CreateDirectX7()->DirectInputCreate();
        keyboard = input->CreateDevice("GUID_SysKeyboard");
        keyboard->SetCommonDataFormat(dx7::DIFORMAT_KEYBOARD);
        keyboard->SetCooperativeLevel(&window, dx7::DISCL_NONEXCLUSIVE | dx7::DISCL_BACKGROUND);
        keyboard->Acquire();
    }
    void Send(QEvent::Type type, int key, Qt::KeyboardModifiers mods = {}, bool repeat = false) {
        QKeyEvent event(type, key, mods, QString(), repeat);
        QApplication::sendEvent(&window, &event);
    }
    // What the game's loop does between two reads.
    static void HandleEvents() { QApplication::sendPostedEvents(); }
    dx7::DIKEYBOARDSTATE Read() {
        dx7::DIKEYBOARDSTATE state;
        keyboard->GetDeviceStateKeyboard(state);
        return state;
    }
    QApplication& app = TestApp();  // before any widget
    QWidget window;
    std::shared_ptr<dx7::DirectInput> input;
    std::shared_ptr<dx7::DirectInputDevice> keyboard;
};

TEST_F(KeyboardTest, KeyEventsOfTheWindowSetTheTable) {
    Send(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    Send(QEvent::KeyPress, Qt::Key_Left);
    auto state = Read();
    EXPECT_EQ(state.key[dx7::DIK_NUMPADENTER], 0x80);
    EXPECT_EQ(state.key[dx7::DIK_RETURN], 0);  // the keypad Enter is not Enter
    EXPECT_EQ(state.key[dx7::DIK_LEFT], 0x80);
    Send(QEvent::KeyRelease, Qt::Key_Left);
    HandleEvents();
    state = Read();
    EXPECT_EQ(state.key[dx7::DIK_LEFT], 0);
    EXPECT_EQ(state.key[dx7::DIK_NUMPADENTER], 0x80);
}

TEST_F(KeyboardTest, AutoRepeatChangesNothing) {
    Send(QEvent::KeyPress, Qt::Key_Space);
    for (int i = 0; i < 3; ++i) {
        Send(QEvent::KeyRelease, Qt::Key_Space, {}, true);
        EXPECT_EQ(Read().key[dx7::DIK_SPACE], 0x80) << "held through repeat " << i;
        Send(QEvent::KeyPress, Qt::Key_Space, {}, true);
    }
    Send(QEvent::KeyRelease, Qt::Key_Space);
    HandleEvents();
    EXPECT_EQ(Read().key[dx7::DIK_SPACE], 0);
}

TEST_F(KeyboardTest, AReleaseFollowedAtOnceByAPressIsStillAHold) {
    Send(QEvent::KeyPress, Qt::Key_Right);
    Send(QEvent::KeyRelease, Qt::Key_Right);  // a false release, not marked as repeat
    Send(QEvent::KeyPress, Qt::Key_Right);
    HandleEvents();
    EXPECT_EQ(Read().key[dx7::DIK_RIGHT], 0x80);
    Send(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_EQ(Read().key[dx7::DIK_RIGHT], 0x80);  // until the events at hand are handled
    HandleEvents();
    EXPECT_EQ(Read().key[dx7::DIK_RIGHT], 0);
}

TEST_F(KeyboardTest, LosingTheKeyboardToAnotherProgramReleasesEveryKey) {
    Send(QEvent::KeyPress, Qt::Key_Up);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(&TestApp(), &deactivate);
    EXPECT_EQ(Read().key[dx7::DIK_UP], 0);
}

TEST_F(KeyboardTest, TestsSetKeysDirectly) {
    dx7::SetKeyDown(dx7::DIK_TAB, true);
    EXPECT_EQ(Read().key[dx7::DIK_TAB], 0x80);
    dx7::ReleaseAllKeys();
    EXPECT_EQ(Read().key[dx7::DIK_TAB], 0);
}

TEST_F(KeyboardTest, DeviceRulesAreKept) {
    auto code = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const rt::RuntimeError& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(code([&] { input->CreateDevice("GUID_SysMouse"); }), dx7::DIERR_DEVICENOTREG);
    auto device = input->CreateDevice("GUID_SysKeyboard");
    dx7::DIKEYBOARDSTATE state;
    EXPECT_EQ(code([&] { device->GetDeviceStateKeyboard(state); }), dx7::DIERR_NOTACQUIRED);
    EXPECT_EQ(code([&] { device->Acquire(); }), dx7::DIERR_INVALIDPARAM);  // no data format yet
    EXPECT_EQ(code([&] { device->SetCooperativeLevel(nullptr, 1 | 2 | 8); }),
              dx7::DIERR_INVALIDPARAM);
    keyboard->Unacquire();
    EXPECT_EQ(code([&] { keyboard->GetDeviceStateKeyboard(state); }), dx7::DIERR_NOTACQUIRED);
}

}  // namespace
