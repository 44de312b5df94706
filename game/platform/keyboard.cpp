// The system keyboard: a 256-byte table of DirectInput key states kept from the key events
// of the program's windows, and the DirectInput device that copies it.
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <array>
#include <memory>

#include "game/platform/controllers.h"
#include "game/platform/dx7.h"
#include "game/platform/factories.h"
#include "game/platform/keymap.h"

namespace dx7 {
namespace {

std::array<uint8_t, 256> keyTable{};

std::array<bool, 256> releasePending{};

// Keys that went down since the last TakeKeyPresses(), so that a tap shorter than the time
// between two reads still counts once.
std::array<bool, 256> pressedSince{};

// For TakeKeyTaps(): keys that went down since its last call, and those of them that are up
// again already, which a read of the table in between never saw.
std::array<bool, 256> downSinceTapRead{};
std::array<bool, 256> tapped{};

// Sees every key event of the application before any window does. Auto-repeat presses of a
// held key change nothing, and auto-repeat releases are not releases. A release takes effect
// only once the events that came with it have been handled: X sometimes reports a false
// release during a hold, followed at once by a press of the same key, and that key stays
// down. When the program loses the keyboard to another one, the releases go there, so every
// key counts as up.
class KeyFilter : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto* key = static_cast<QKeyEvent*>(event);
                const int code = detail::CodeFromEvent(*key);
                if (!code) break;
                if (event->type() == QEvent::KeyPress) {
                    releasePending[static_cast<size_t>(code)] = false;
                    SetKeyDown(code, true);
                } else if (!key->isAutoRepeat()) {
                    releasePending[static_cast<size_t>(code)] = true;
                    if (!applyPosted_) {
                        // Posted events run after the window system's events at hand.
                        QCoreApplication::postEvent(this, new QEvent(kApplyReleases));
                        applyPosted_ = true;
                    }
                }
                break;
            }
            case QEvent::ApplicationDeactivate:
                ReleaseAllKeys();
                break;
            default:
                break;
        }
        return false;
    }

  protected:
    void customEvent(QEvent* event) override {
        if (event->type() != kApplyReleases) return;
        applyPosted_ = false;
        for (size_t code = 0; code < releasePending.size(); ++code) {
            if (releasePending[code]) SetKeyDown(static_cast<int>(code), false);
        }
    }

  private:
    static constexpr auto kApplyReleases = static_cast<QEvent::Type>(QEvent::User + 0x7A);
    bool applyPosted_ = false;
};

void WatchKeyEvents() {
    static QPointer<KeyFilter> filter;
    auto* app = QCoreApplication::instance();
    if (filter || !app) return;
    filter = new KeyFilter(app);  // owned by the application
    app->installEventFilter(filter);
}

class Keyboard : public DirectInputDevice {
  public:
    void SetCommonDataFormat(int32_t format) override {
        if (format != DIFORMAT_KEYBOARD) Fail(DIERR_INVALIDPARAM, "Only the keyboard format");
        formatSet_ = true;
    }
    void SetCooperativeLevel(QWidget*, int32_t flags) override {
        constexpr int32_t kExclusive = 1, kForeground = 4;
        const int access = ((flags & kExclusive) ? 1 : 0) + ((flags & DISCL_NONEXCLUSIVE) ? 1 : 0);
        const int focus = ((flags & kForeground) ? 1 : 0) + ((flags & DISCL_BACKGROUND) ? 1 : 0);
        if (access != 1 || focus != 1) Fail(DIERR_INVALIDPARAM, "Invalid cooperative level");
        // Events reach us only for our own windows, so every level reads the same table.
    }
    void Acquire() override {
        if (!formatSet_) Fail(DIERR_INVALIDPARAM, "Set the data format before acquiring");
        WatchKeyEvents();
        if (!pads_) pads_ = std::make_unique<detail::Controllers>();
        acquired_ = true;
    }
    void Unacquire() override {
        acquired_ = false;
        pads_.reset();
    }
    void GetDeviceStateKeyboard(DIKEYBOARDSTATE& state) override {
        if (!acquired_) Fail(DIERR_NOTACQUIRED, "The keyboard is not acquired");
        state.key = keyTable;
        pads_->Poll();
        pads_->AddHeldKeys(state.key);
    }
    uint32_t ControllerButtons() override { return pads_ ? pads_->Buttons() : 0; }
    int ControllerCount() override { return pads_ ? pads_->Count() : 0; }

  private:
    bool formatSet_ = false;
    bool acquired_ = false;
    std::unique_ptr<detail::Controllers> pads_;  // while acquired
};

class Input : public DirectInput {
  public:
    Input() { WatchKeyEvents(); }
    std::shared_ptr<DirectInputDevice> CreateDevice(const std::string& guid) override {
        if (guid != "GUID_SysKeyboard") Fail(DIERR_DEVICENOTREG, "No such device: " + guid);
        return std::make_shared<Keyboard>();
    }
};

}  // namespace

void SetKeyDown(int code, bool down) {
    if (code < 0 || code >= 256) return;
    const auto i = static_cast<size_t>(code);
    if (down && keyTable[i] == 0) pressedSince[i] = downSinceTapRead[i] = true;
    if (!down && keyTable[i] != 0 && downSinceTapRead[i]) tapped[i] = true;
    keyTable[i] = down ? 0x80 : 0;
}

void ReleaseAllKeys() {
    keyTable.fill(0);
    pressedSince.fill(false);
    downSinceTapRead.fill(false);
    tapped.fill(false);
}

std::array<bool, 256> TakeKeyTaps() {
    const std::array<bool, 256> taps = tapped;
    tapped.fill(false);
    downSinceTapRead.fill(false);
    return taps;
}

const std::array<bool, 256>& PendingKeyPresses() {
    return pressedSince;
}

std::array<bool, 256> TakeKeyPresses() {
    const std::array<bool, 256> presses = pressedSince;
    pressedSince.fill(false);
    return presses;
}

namespace detail {
std::shared_ptr<DirectInput> MakeDirectInput() {
    return std::make_shared<Input>();
}
}  // namespace detail

}  // namespace dx7

#include "keyboard.moc"
