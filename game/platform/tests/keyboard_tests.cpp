/*
 * Checks the path from a key, reported by Qt, by Linux or by a game controller, to the
 * DirectInput-style key table that the game reads. Two tests try the code translations on their
 * own; the rest share a fixture that sends Qt events to a window, or works a virtual controller,
 * and reads the table back through an acquired keyboard device. A press shows at the next read,
 * but an ordinary release shows only once posted events have been handled, so the order of Send,
 * HandleEvents and Read matters throughout.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

#include "game/platform/dx7.h"
#include "game/platform/keymap.h"
#include "game/platform/tests/test_app.h"
#include "game/platform/tests/virtual_pad.h"

namespace {

using dx7::detail::CodeFromLinuxKey;
using dx7::detail::CodeFromQtKey;

// Enter gives 156 with or without the keypad flag, while Return gives 28, so the two stay apart.
// The flag does matter for digits: 8 on the keypad must give 72. A key without a code gives 0.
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

// Codes up to 88 in these cases pass through unchanged, while the later ones are remapped, such as
// 103 for Up to 200. Both 0 and the unmapped 240 give 0.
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
        // The key table is reached through free functions and is not part of the fixture, so a key
        // left down by an earlier test would show in this one.
        dx7::ReleaseAllKeys();
        input = dx7::CreateDirectX7()->DirectInputCreate();
        keyboard = input->CreateDevice("GUID_SysKeyboard");
        // The data format has to be set before Acquire, which otherwise fails with
        // DIERR_INVALIDPARAM.
        keyboard->SetCommonDataFormat(dx7::DIFORMAT_KEYBOARD);
        keyboard->SetCooperativeLevel(&window, dx7::DISCL_NONEXCLUSIVE | dx7::DISCL_BACKGROUND);
        keyboard->Acquire();
    }
    // sendEvent delivers before it returns, so the window has dealt with the event by the time
    // Send ends. The repeat argument marks the event as auto-repeat, which is how a held key's
    // events differ from real ones.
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
    // Without this the released key would still read as down, because the release waits for posted
    // events.
    HandleEvents();
    state = Read();
    EXPECT_EQ(state.key[dx7::DIK_LEFT], 0);
    EXPECT_EQ(state.key[dx7::DIK_NUMPADENTER], 0x80);
}

TEST_F(KeyboardTest, AutoRepeatChangesNothing) {
    Send(QEvent::KeyPress, Qt::Key_Space);
    for (int i = 0; i < 3; ++i) {
        // Auto-repeat arrives as release and press pairs. The read between the two must still find
        // the key down, or a held key would flicker.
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
    // Handling events here gives the pending release its chance to act; the press that came after
    // it must already have cancelled it.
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
    // This goes to the application, not the window, and no HandleEvents follows: losing the
    // keyboard must clear the keys at once, since their releases will go to the other program.
    QApplication::sendEvent(&TestApp(), &deactivate);
    EXPECT_EQ(Read().key[dx7::DIK_UP], 0);
}

TEST_F(KeyboardTest, ATapBetweenTwoReadsIsStillTakenAsAPress) {
    // Empties the record of presses, so that one left from earlier cannot pass for the tap below.
    dx7::TakeKeyPresses();
    Send(QEvent::KeyPress, Qt::Key_P);
    Send(QEvent::KeyRelease, Qt::Key_P);
    HandleEvents();
    EXPECT_EQ(Read().key[dx7::DIK_P], 0);  // never seen down
    EXPECT_TRUE(dx7::TakeKeyPresses()[dx7::DIK_P]);
    EXPECT_FALSE(dx7::TakeKeyPresses()[dx7::DIK_P]);  // once
    // A held key's auto-repeat is no further press.
    Send(QEvent::KeyPress, Qt::Key_P);
    // Takes the real press out of the record, so that only the auto-repeat event could set it
    // again.
    dx7::TakeKeyPresses();
    Send(QEvent::KeyPress, Qt::Key_P, {}, true);
    EXPECT_FALSE(dx7::TakeKeyPresses()[dx7::DIK_P]);
}

TEST_F(KeyboardTest, TestsSetKeysDirectly) {
    // Setting and releasing through these functions acts at once, with no event to handle in
    // between.
    dx7::SetKeyDown(dx7::DIK_TAB, true);
    EXPECT_EQ(Read().key[dx7::DIK_TAB], 0x80);
    dx7::ReleaseAllKeys();
    EXPECT_EQ(Read().key[dx7::DIK_TAB], 0);
}

TEST_F(KeyboardTest, DeviceRulesAreKept) {
    // Turns a raised error into its number so it can be compared; 0 means that nothing was raised.
    auto code = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const rt::RuntimeError& e) {
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(code([&] { input->CreateDevice("GUID_SysMouse"); }), dx7::DIERR_DEVICENOTREG);
    // A second device starts with neither format nor acquisition, although the fixture's own
    // keyboard is already acquired: both belong to the device.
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

// Follows one virtual controller from plugging in to unplugging, then a second one that arrives
// later. Its changes need no HandleEvents before a read, unlike key releases.
TEST_F(KeyboardTest, GameControllerButtonsAndSticksHoldKeys) {
    zvtest::VirtualPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    EXPECT_EQ(Read().key, dx7::DIKEYBOARDSTATE{}.key);  // found, nothing held
    struct Case {
        SDL_GameControllerButton button;
        int key;
    };
    for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, dx7::DIK_SPACE},
                          Case{SDL_CONTROLLER_BUTTON_X, dx7::DIK_TAB},
                          Case{SDL_CONTROLLER_BUTTON_Y, dx7::DIK_RETURN},
                          Case{SDL_CONTROLLER_BUTTON_START, dx7::DIK_P},
                          Case{SDL_CONTROLLER_BUTTON_BACK, dx7::DIK_ESCAPE},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_UP, dx7::DIK_UP},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, dx7::DIK_DOWN},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, dx7::DIK_LEFT},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, dx7::DIK_RIGHT}}) {
        pad.Button(c.button, true);
        dx7::DIKEYBOARDSTATE want;
        // The whole table is compared, so a button that also held some other key would fail here.
        want.key[static_cast<size_t>(c.key)] = 0x80;
        EXPECT_EQ(Read().key, want.key) << "button " << c.button;
        // The mask has one bit for each SDL button number: BACK is 4, so it alone gives 16.
        EXPECT_EQ(keyboard->ControllerButtons(), 1u << c.button);
        pad.Button(c.button, false);
    }
    EXPECT_EQ(Read().key, dx7::DIKEYBOARDSTATE{}.key);

    // The left stick walks, diagonals included; a slight push is no push.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    // SDL's vertical axis grows downwards, so a positive value means Down.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    auto state = Read();
    EXPECT_EQ(state.key[dx7::DIK_LEFT], 0x80);
    EXPECT_EQ(state.key[dx7::DIK_DOWN], 0x80);
    EXPECT_EQ(state.key[dx7::DIK_RIGHT] | state.key[dx7::DIK_UP], 0);
    // About a quarter of the full 32767, which must count as centred and let go of the keys held
    // by the earlier push.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 8000);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -8000);
    EXPECT_EQ(Read().key, dx7::DIKEYBOARDSTATE{}.key);

    // The keyboard's keys and the controller's add up; unplugged, the controller holds nothing.
    dx7::SetKeyDown(dx7::DIK_LEFT, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    state = Read();
    // The AND keeps 0x80 only if both entries have it, so one source overwriting the other would
    // fail.
    EXPECT_EQ(state.key[dx7::DIK_LEFT] & state.key[dx7::DIK_UP], 0x80);
    pad.Unplug();
    state = Read();
    EXPECT_EQ(state.key[dx7::DIK_UP], 0);
    EXPECT_EQ(state.key[dx7::DIK_LEFT], 0x80);
    EXPECT_EQ(keyboard->ControllerButtons(), 0u);

    // One plugged in while the game runs is found at the next read.
    zvtest::VirtualPad late;
    late.Button(SDL_CONTROLLER_BUTTON_A, true);
    Read();  // SDL takes a new controller's state at the update after it is opened
    EXPECT_EQ(Read().key[dx7::DIK_SPACE], 0x80);
}
