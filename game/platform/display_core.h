#pragma once
// What one DirectDraw object and all its surfaces share: the game window, the cooperative
// level, lost-surface bookkeeping, the video memory account, the gamma ramp and presentation.
// Surfaces hold it by shared_ptr, so a surface that outlives its DirectDraw object stays safe.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/platform/block_tags.h"
#include "game/platform/dx7.h"
#include "game/platform/gamma_table.h"

class QImage;

namespace dx7::detail {

class PresentationView;
class WindowWatcher;

class DisplayCore {
  public:
    DisplayCore();
    ~DisplayCore();

    void SetCooperativeLevel(QWidget* window, int32_t flags);
    bool Exclusive() const { return exclusive_; }
    bool LevelSet() const { return levelSet_; }

    // Display mode: the size of the primary surface.
    void SetMode(int32_t width, int32_t height) {
        modeWidth_ = width;
        modeHeight_ = height;
    }
    int32_t ModeWidth() const { return modeWidth_; }
    int32_t ModeHeight() const { return modeHeight_; }

    // 0 while the display can be drawn on, else the code that says why not. A newly found
    // loss makes every surface lost until it is restored.
    int32_t Test();
    // Called when the game window is hidden or minimised.
    void NoteLoss();
    // Surfaces compare their epoch with this to know whether they are lost.
    // Losses are noted as they happen (the window watcher reports hiding, minimising and
    // destruction), so this costs no questions to the window system.
    uint64_t LossEpoch() {
        if (simulatedLoss) NoteLoss();
        return lossEpoch_;
    }
    static inline bool simulatedLoss = false;
    // The loss epoch up to which RestoreAllSurfaces restored every surface.
    uint64_t RestoredEpoch() const { return restoredEpoch_; }
    // Throws while the display is still lost.
    void RestoreAll();

    // The video memory account; Reserve throws DDERR_OUTOFVIDEOMEMORY when the budget is spent.
    static constexpr int64_t kVideoMemory = 64 << 20;
    void Reserve(int64_t bytes);
    void Unreserve(int64_t bytes) { used_ -= bytes; }
    int64_t FreeVideoMemory() const { return kVideoMemory - used_; }

    GammaTable& Gamma() { return *gamma_; }
    // Changes the ramp and shows the picture on screen through it.
    void SetRamp(const DDGAMMARAMP& ramp);
    // Shows the primary's picture in the game window (when this display holds one) and
    // waits for the next refresh. Blocks found to hold what is shown take the shown tag.
    void Present(const QImage& picture, BlockTags& tags);
    // Milliseconds until the refresh that the next Present waits for.
    int32_t MsToNextRefresh();
    // The refreshes that passed since the last Present, but the one a Present now would take,
    // each taken as a Present of the same picture: see DirectDraw7::TakeUnchangedRefreshes.
    std::vector<int64_t> TakeUnchangedRefreshes();
    // The refresh at which a Present now would show, in the clock's milliseconds.
    int64_t RefreshOfNextFlip();

  private:
    void Release();
    // The refresh a flip at `now` takes, in the clock's milliseconds.
    double RefreshFor(double now) const;
    void Pace();

    QPointer<QWidget> window_;
    QPointer<PresentationView> view_;
    std::unique_ptr<WindowWatcher> watcher_;
    bool exclusive_ = false;
    bool levelSet_ = false;
    bool wasUsable_ = true;
    uint64_t lossEpoch_ = 0;
    uint64_t restoredEpoch_ = 0;
    int32_t modeWidth_ = 640, modeHeight_ = 480;
    int64_t used_ = 0;
    std::shared_ptr<GammaTable> gamma_;
    double nextRefreshMs_ = -1;
};

}  // namespace dx7::detail
