#include "game/platform/display_core.h"

#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "game/platform/presentation_view.h"
#include "runtime/clock.h"

namespace dx7 {
// The flag is shared by all cores and only stored here; a core notes the loss when Test or
// LossEpoch is next called on it.
void SimulateDisplayLoss(bool lost) {
    detail::DisplayCore::simulatedLoss = lost;
}

namespace detail {

// Follows the game window: the presentation fills it, and hiding or minimising it loses the
// display at once, even before the game next asks.
class WindowWatcher : public QObject {
    Q_OBJECT

  public:
    // The core owns the watcher, so the reference outlasts it. Passing this as the connection's
    // context ends the connection with the watcher.
    WindowWatcher(DisplayCore& core, QWidget* window, PresentationView* view)
        : core_(core), view_(view) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this] { core_.NoteLoss(); });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::Resize:
                if (view_ && window) view_->setGeometry(window->rect());
                break;
            case QEvent::Hide:
                core_.NoteLoss();
                break;
            case QEvent::WindowStateChange:
                if (window && window->isMinimized()) core_.NoteLoss();
                break;
            default:
                break;
        }
        // The events are only observed; returning false lets the window handle them as usual.
        return false;
    }

  private:
    DisplayCore& core_;
    QPointer<PresentationView> view_;
};

namespace {

// ZV_WINDOW_AT=X,Y (the editor's play-test sets it): instead of taking the screen, the game
// shows a framed window of its own picture's size at that place, beside the editor.
std::optional<QPoint> WindowedPlacement() {
    const char* at = std::getenv("ZV_WINDOW_AT");
    if (at == nullptr) return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^(-?\\d{1,5}),(-?\\d{1,5})$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(at));
    if (!m.hasMatch()) return std::nullopt;
    return QPoint(m.captured(1).toInt(), m.captured(2).toInt());
}

}  // namespace

DisplayCore::DisplayCore() : gamma_(std::make_shared<GammaTable>()) {}

DisplayCore::~DisplayCore() {
    Release();
}

void DisplayCore::Release() {
    // The watcher goes first, so the window changes made below are not taken for a loss.
    watcher_.reset();
    if (view_) {
        view_->hide();
        view_->deleteLater();
    }
    if (window_ && exclusive_) {
        window_->setWindowState(window_->windowState() & ~Qt::WindowFullScreen);
    }
    exclusive_ = false;
    window_.clear();
}

void DisplayCore::SetCooperativeLevel(QWidget* window, int32_t flags) {
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    const bool fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
    if (exclusive != fullScreen || (exclusive && (flags & DDSCL_NORMAL))) {
        Fail(DDERR_INVALIDPARAMS, "Full-screen and exclusive go together, without normal");
    }
    if (!exclusive && !(flags & DDSCL_NORMAL)) {
        Fail(DDERR_INVALIDPARAMS, "No cooperative level named");
    }
    if (exclusive && !window) Fail(DDERR_NOHWND, "Exclusive mode needs the game window");
    Release();
    levelSet_ = true;
    if (!exclusive) return;

    exclusive_ = true;
    window_ = window;
    auto* view = new PresentationView(window, gamma_);  // owned by the game window
    view_ = view;
    watcher_ = std::make_unique<WindowWatcher>(*this, window, view);
    if (const std::optional<QPoint> at = WindowedPlacement()) {
        window->setWindowFlag(Qt::FramelessWindowHint, false);
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        window->resize(640, 480);
        window->move(*at);
        window->show();
    } else {
        window->showFullScreen();
    }
    view->show();
    view->raise();
    window->raise();
    window->activateWindow();
    wasUsable_ = true;
}

int32_t DisplayCore::Test() {
    bool usable = true;
    int32_t code = DD_OK;
    if (simulatedLoss) {
        usable = false;
        code = DDERR_NOEXCLUSIVEMODE;
    } else if (exclusive_) {
        if (!window_) {
            usable = false;
            code = DDERR_NOHWND;
        } else if (!window_->isVisible() || window_->isMinimized()) {
            usable = false;
            code = DDERR_NOEXCLUSIVEMODE;
        }
    }
    // NoteLoss has to see the old wasUsable_. Were the new value stored first, it would return
    // early and the epoch would not advance.
    if (!usable) NoteLoss();
    wasUsable_ = usable;
    return code;
}

void DisplayCore::NoteLoss() {
    // Hiding the window and then finding it hidden in Test advances the epoch by one, not two.
    if (!wasUsable_) return;
    ++lossEpoch_;
    wasUsable_ = false;
    // What the window showed may be gone with the display: the next picture goes up whole.
    if (view_) view_->Invalidate();
}

void DisplayCore::RestoreAll() {
    if (const int32_t code = Test(); code != DD_OK) {
        Fail(code, "The display cannot be restored while the game window is away");
    }
    restoredEpoch_ = lossEpoch_;
}

void DisplayCore::Reserve(int64_t bytes) {
    // A surface that exactly fills the budget still fits, and a refused one leaves used_ as it
    // was.
    if (used_ + bytes > kVideoMemory) {
        Fail(DDERR_OUTOFVIDEOMEMORY, "Not enough video memory for the surface");
    }
    used_ += bytes;
}

void DisplayCore::SetRamp(const DDGAMMARAMP& ramp) {
    // The table takes the ramp whatever state the window is in; the other conditions decide only
    // whether the picture is shown again.
    if (gamma_->SetRamp(ramp) && exclusive_ && view_ && window_ && window_->isVisible()) {
        view_->Refresh();
    }
}

void DisplayCore::Present(const QImage& picture, BlockTags& tags) {
    if (exclusive_ && view_ && window_ && window_->isVisible()) view_->Show(picture, tags);
    Pace();
}

namespace {
constexpr double kRefreshMs = 1000.0 / 60.0;
}

double DisplayCore::RefreshFor(double now) const {
    // A flip that missed a whole refresh (the game paused, or draws only now and then) shows
    // at once and starts a new rhythm rather than racing to catch up.
    if (nextRefreshMs_ < 0 || now >= nextRefreshMs_ + 2 * kRefreshMs) return now;
    return nextRefreshMs_ + kRefreshMs;
}

void DisplayCore::Pace() {
    // Flips come at most once per refresh of a 60 Hz display.
    rt::Clock& clock = rt::CurrentClock();
    const auto now = static_cast<double>(clock.Milliseconds());
    nextRefreshMs_ = RefreshFor(now);
    const double wait = nextRefreshMs_ - now;
    if (wait > 0) clock.Sleep(static_cast<int64_t>(std::ceil(wait)));
}

std::vector<int64_t> DisplayCore::TakeUnchangedRefreshes() {
    // More than a few unchanged refreshes in a row is not a loop leaving the picture be but
    // one that stalled: its next flip starts a new rhythm, as any late flip does.
    constexpr int kMostUnchanged = 12;
    std::vector<int64_t> refreshes;
    if (nextRefreshMs_ < 0) return refreshes;
    const auto now = static_cast<double>(rt::CurrentClock().Milliseconds());
    const double behind = (now - nextRefreshMs_) / kRefreshMs;
    if (behind > kMostUnchanged + 2) {
        nextRefreshMs_ = -1;
        return refreshes;
    }
    while (nextRefreshMs_ + 2 * kRefreshMs <= now) {
        nextRefreshMs_ += kRefreshMs;
        refreshes.push_back(static_cast<int64_t>(std::floor(nextRefreshMs_)));
    }
    return refreshes;
}

int64_t DisplayCore::RefreshOfNextFlip() {
    const auto now = static_cast<double>(rt::CurrentClock().Milliseconds());
    return static_cast<int64_t>(std::ceil(std::max(now, RefreshFor(now))));
}

// Makes the same calculation as Pace without moving the rhythm, so it can be called repeatedly
// between flips. It gives 0 before the first flip and once the refresh is due.
int32_t DisplayCore::MsToNextRefresh() {
    if (nextRefreshMs_ < 0) return 0;
    const double wait =
        nextRefreshMs_ + kRefreshMs - static_cast<double>(rt::CurrentClock().Milliseconds());
    return wait > 0 ? static_cast<int32_t>(std::ceil(wait)) : 0;
}

}  // namespace detail
}  // namespace dx7

#include "display_core.moc"
