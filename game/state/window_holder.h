#pragma once
// Holds one of the game's own top-level windows (the log, the game window).
#include <memory>

namespace ModMain {

// The window is destroyed by reset() or, when the program ends, by the application's
// clean-up routines (UnloadWindowsWithTheApplication). The holder's own destructor runs at
// the program's exit, after Qt has gone, and only lets go of what is left.
template <typename Window>
class WindowHolder {
  public:
    WindowHolder() = default;
    WindowHolder(const WindowHolder&) = delete;
    WindowHolder& operator=(const WindowHolder&) = delete;
    ~WindowHolder() { static_cast<void>(window_.release()); }

    Window* get() const { return window_.get(); }
    Window* operator->() const { return window_.get(); }
    explicit operator bool() const { return window_ != nullptr; }
    void Load() { window_ = std::make_unique<Window>(); }
    void reset() { window_.reset(); }

  private:
    std::unique_ptr<Window> window_;
};

}  // namespace ModMain
