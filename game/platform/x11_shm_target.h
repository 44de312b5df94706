#pragma once
// Puts 32-bit pictures into one X window through shared memory, over a connection of its own.
// Nothing in the event loop watches that connection, so its completion events and errors wake
// nobody: they are read, without waiting, before the shared picture is written again.
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace dx7::detail {

class X11ShmTarget {
  public:
    // Connects to the display of Qt's own connection `qtConnection` and checks that `window`
    // is there, of depth 24 or 32 with a TrueColor visual of 8 bits a channel laid out as
    // 0xRRGGBB, and that the server shares memory with us; null when anything is otherwise.
    static std::unique_ptr<X11ShmTarget> Open(xcb_connection_t* qtConnection, uint32_t window);
    ~X11ShmTarget();
    X11ShmTarget(const X11ShmTarget&) = delete;
    X11ShmTarget& operator=(const X11ShmTarget&) = delete;

    // A shared picture of width × height pixels (the window's size); false when it cannot be
    // made, after which the target is failed.
    bool Resize(int width, int height);
    // Waits, when it must, until the server has read the shared picture; then it may be
    // written. False when the connection failed.
    bool Reclaim();
    uint32_t* Pixels() const { return pixels_; }
    ptrdiff_t Stride() const { return width_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The rectangle r of the shared picture goes to the same place in the window at the next
    // Flush.
    void Put(const QRect& r);
    // Sends what was put, the server saying when it has read the last of it (and so all of
    // it, in order); false when the connection failed or the server refused a request.
    bool Flush();
    bool Failed() const { return failed_; }

  private:
    struct Connection;
    struct Segment;
    X11ShmTarget() = default;
    // Takes the events that have come; waits for the outstanding puts when `wait`.
    bool TakeEvents(bool wait);

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Segment> segment_;
    uint32_t window_ = 0, gc_ = 0;
    uint8_t depth_ = 0, completionEvent_ = 0;
    bool fdPassing_ = false;
    uint32_t* pixels_ = nullptr;
    int width_ = 0, height_ = 0;
    int pending_ = 0;          // flushes the server has not yet said it is done with
    std::vector<QRect> puts_;  // until the next flush
    bool failed_ = false;
};

}  // namespace dx7::detail
