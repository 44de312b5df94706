/*
 * Copies pictures to an X window through memory shared with the server. Open checks the server and
 * the window, and Resize makes the shared picture. Each picture then goes through Reclaim, writing
 * to the pixels, Put for each changed rectangle, and Flush. The pending count ties the rounds
 * together: Flush raises it, and TakeEvents lowers it when the server reports that it has read the
 * memory. Once the failed flag is set it stays set, and later calls refuse to work.
 */
#include "game/platform/x11_shm_target.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace dx7::detail {

struct X11ShmTarget::Connection {
    explicit Connection(xcb_connection_t* connection) : c(connection) {}
    // Also right for a connection that failed to open, since xcb_connect returns an object to be
    // released even then.
    ~Connection() { xcb_disconnect(c); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    xcb_connection_t* c;
};

// The shared picture: our mapping, and the server's once attached.
struct X11ShmTarget::Segment {
    // Starts out owning nothing. Resize records each resource as it gets it, so that the
    // destructor releases just what was reached, even when a later step fails.
    Segment(xcb_connection_t* connection, size_t size) : c(connection), bytes(size) {}
    ~Segment() {
        // The detach is only queued on the connection, so a segment has to be destroyed while its
        // connection is still open.
        if (attached) xcb_shm_detach(c, id);
        if (sysv && address) shmdt(address);
        if (!sysv && address) munmap(address, bytes);
    }
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;
    xcb_connection_t* c;
    size_t bytes;
    uint32_t id = 0;
    void* address = nullptr;
    bool sysv = false, attached = false;
};

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Takes ownership of a reply or error that xcb allocated with malloc. A null stays null, which for
// a checked request means that no error came back.
template <typename T>
Reply<T> Take(T* reply) {
    return Reply<T>(reply, &std::free);
}

// Both connections reach the same server when it describes itself and its screens alike.
bool SameServer(const xcb_setup_t* a, const xcb_setup_t* b) {
    if (a->release_number != b->release_number || a->roots_len != b->roots_len ||
        std::string_view(xcb_setup_vendor(a), xcb_setup_vendor_length(a)) !=
            std::string_view(xcb_setup_vendor(b), xcb_setup_vendor_length(b)))
        return false;
    // The root counts were compared above, so both lists end together.
    for (auto i = xcb_setup_roots_iterator(a), j = xcb_setup_roots_iterator(b); i.rem && j.rem;
         xcb_screen_next(&i), xcb_screen_next(&j)) {
        if (i.data->root != j.data->root || i.data->width_in_pixels != j.data->width_in_pixels ||
            i.data->height_in_pixels != j.data->height_in_pixels)
            return false;
    }
    return true;
}

// Searches the screens for the visual, but only among those listed under the given depth; null
// when it is not there.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id, uint8_t depth) {
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth) continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == id) return v.data;
            }
        }
    }
    return nullptr;
}

// Whether a pixel of this depth takes 32 bits, as our pictures do.
bool ThirtyTwoBitPixels(const xcb_setup_t* setup, uint8_t depth) {
    // Depth alone does not settle the size of a pixel: a server may store depth 24 in 24 or in 32
    // bits.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth) return f.data->bits_per_pixel == 32;
    }
    return false;
}

}  // namespace

std::unique_ptr<X11ShmTarget> X11ShmTarget::Open(xcb_connection_t* qtConnection, uint32_t window) {
    // Our pixels are 0xRRGGBB words in memory order, which is what an LSB-first server reads.
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    if (qtConnection == nullptr || window == 0) return nullptr;
    std::unique_ptr<X11ShmTarget> t(new X11ShmTarget);
    // With no name given, xcb takes the display from the environment, which need not be the one Qt
    // is on; hence the comparison with Qt's connection below.
    t->connection_ = std::make_unique<Connection>(xcb_connect(nullptr, nullptr));
    xcb_connection_t* c = t->connection_->c;
    if (xcb_connection_has_error(c)) return nullptr;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (!SameServer(setup, xcb_get_setup(qtConnection)) ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return nullptr;
    // This answer belongs to the connection's cache and must not be freed, so it is not wrapped in
    // Take.
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (shm == nullptr || !shm->present) return nullptr;
    // The server assigns extension event numbers when it runs, so the completion event is known
    // only as an offset from the first.
    t->completionEvent_ = static_cast<uint8_t>(shm->first_event + XCB_SHM_COMPLETION);

    // All three questions in one round trip.
    const auto version = xcb_shm_query_version(c);
    const auto geometry = xcb_get_geometry(c, window);
    const auto attributes = xcb_get_window_attributes(c, window);
    const auto versionReply = Take(xcb_shm_query_version_reply(c, version, nullptr));
    const auto geometryReply = Take(xcb_get_geometry_reply(c, geometry, nullptr));
    const auto attributesReply = Take(xcb_get_window_attributes_reply(c, attributes, nullptr));
    if (!versionReply || !geometryReply || !attributesReply) return nullptr;
    const uint8_t depth = geometryReply->depth;
    if (depth != 24 && depth != 32) return nullptr;
    const xcb_visualtype_t* visual = FindVisual(setup, attributesReply->visual, depth);
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR ||
        visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff ||
        !ThirtyTwoBitPixels(setup, depth))
        return nullptr;
    t->depth_ = depth;
    t->window_ = window;
    // Attaching by file descriptor came with version 1.2 of the extension: 1.1 gives false, 1.2
    // and 2.0 give true.
    t->fdPassing_ = versionReply->major_version > 1 ||
                    (versionReply->major_version == 1 && versionReply->minor_version >= 2);

    t->gc_ = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    const auto gc =
        xcb_create_gc_checked(c, t->gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    if (const auto error = Take(xcb_request_check(c, gc))) {
        // The server made no context under this id, so the destructor must not ask to free it.
        t->gc_ = 0;
        return nullptr;
    }
    return t;
}

// The segment goes first so that its detach is in the queue that the flush sends; the connection
// itself closes afterwards, as the members are destroyed.
X11ShmTarget::~X11ShmTarget() {
    if (!connection_) return;
    segment_.reset();
    if (gc_ != 0) xcb_free_gc(connection_->c, gc_);
    xcb_flush(connection_->c);
}

bool X11ShmTarget::Resize(int width, int height) {
    if (failed_) return false;
    // Placing the view again at an unchanged size keeps the segment and costs no round trip.
    if (segment_ && width == width_ && height == height_) return true;
    // The server may still be reading the old picture.
    if (!TakeEvents(true)) return false;
    // The old picture is forgotten before the new one is tried, so a failure below leaves a size
    // of zero and no pixels to write to.
    segment_.reset();
    puts_.clear();
    pixels_ = nullptr;
    width_ = height_ = 0;
    // Larger than any screen: refused rather than mapped.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        failed_ = true;
        return false;
    }
    xcb_connection_t* c = connection_->c;
    // The cast makes the product a size_t from the start. At the limit it is 16384 * 16384 * 4
    // bytes, exactly 1 GiB.
    const size_t bytes = static_cast<size_t>(width) * height * sizeof(uint32_t);
    auto segment = std::make_unique<Segment>(c, bytes);
    segment->id = xcb_generate_id(c);
    if (fdPassing_) {
        const int fd = memfd_create("zv-picture", MFD_CLOEXEC);
        void* address = MAP_FAILED;
        // The new file is empty, and touching mapped pages beyond its end would raise SIGBUS, so
        // it gets its size before it is mapped.
        if (fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) == 0)
            address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (address != MAP_FAILED) {
            // Recorded before the attach is tried, so that the mapping is released if the server
            // refuses it.
            segment->address = address;
            // xcb closes the descriptor once it is sent.
            const auto attach = xcb_shm_attach_fd_checked(c, segment->id, fd, 1);
            segment->attached = !Take(xcb_request_check(c, attach));
        } else if (fd >= 0) {
            // Only when mapping failed is the descriptor still ours to close.
            close(fd);
        }
        if (!segment->attached) {
            // Drops the mapping of the failed attempt and starts again with a fresh id for the
            // System V way.
            segment = std::make_unique<Segment>(c, bytes);
            segment->id = xcb_generate_id(c);
        }
    }
    if (!segment->attached) {
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id >= 0) {
            void* address = shmat(id, nullptr, 0);
            if (address != reinterpret_cast<void*>(-1)) {
                segment->address = address;
                // Tells the destructor to use shmdt rather than munmap.
                segment->sysv = true;
                const auto attach =
                    xcb_shm_attach_checked(c, segment->id, static_cast<uint32_t>(id), 1);
                segment->attached = !Take(xcb_request_check(c, attach));
            }
            // Gone once both sides detach, even when we end without detaching.
            shmctl(id, IPC_RMID, nullptr);
        }
    }
    // The connection is asked as well because a broken one also yields no error from
    // xcb_request_check, which would look like a successful attach.
    if (!segment->attached || xcb_connection_has_error(c)) {
        failed_ = true;
        return false;
    }
    segment_ = std::move(segment);
    pixels_ = static_cast<uint32_t*>(segment_->address);
    width_ = width;
    height_ = height;
    return true;
}

bool X11ShmTarget::TakeEvents(bool wait) {
    xcb_connection_t* c = connection_->c;
    const auto take = [&](xcb_generic_event_t* e) {
        // The top bit only marks events sent by another client. What remains is 0 for an error.
        const uint8_t type = e->response_type & 0x7f;
        if (type == 0) {
            failed_ = true;  // the server refused a put: the window or the segment is gone
        } else if (type == completionEvent_ && pending_ > 0) {
            --pending_;
        }
        std::free(e);
    };
    // With nothing outstanding there is nothing to read: a refused put's error comes before
    // the completion of its flush.
    if (pending_ == 0) {
        if (xcb_connection_has_error(c)) failed_ = true;
        return !failed_;
    }
    // One read of the socket; whatever else it brought is queued already.
    if (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        take(e);
        while ((e = xcb_poll_for_queued_event(c)))
            take(e);
    }
    // Rare: pictures come at least a refresh apart, and a put takes far less.
    while (wait && pending_ > 0 && !failed_) {
        // Null means that the connection broke; the check after the loop then marks the target
        // failed.
        xcb_generic_event_t* e = xcb_wait_for_event(c);
        if (e == nullptr) break;
        take(e);
    }
    if (xcb_connection_has_error(c)) failed_ = true;
    return !failed_;
}

bool X11ShmTarget::Reclaim() {
    return !failed_ && TakeEvents(true);
}

// Sends nothing yet. The rectangle is clipped to the shared picture, since the server refuses a
// source area outside the segment's image.
void X11ShmTarget::Put(const QRect& r) {
    const QRect at = r & QRect(0, 0, width_, height_);
    if (failed_ || !segment_ || at.isEmpty()) return;
    puts_.push_back(at);
}

bool X11ShmTarget::Flush() {
    if (failed_) return false;
    for (size_t i = 0; i < puts_.size(); ++i) {
        const QRect& at = puts_[i];
        // Only the last put asks for a completion event: three rectangles send 0, 0, 1 and add one
        // to the pending count.
        const uint8_t tellWhenRead = i + 1 == puts_.size() ? 1 : 0;
        xcb_shm_put_image(connection_->c, window_, gc_, static_cast<uint16_t>(width_),
                          static_cast<uint16_t>(height_), static_cast<uint16_t>(at.x()),
                          static_cast<uint16_t>(at.y()), static_cast<uint16_t>(at.width()),
                          static_cast<uint16_t>(at.height()), static_cast<int16_t>(at.x()),
                          static_cast<int16_t>(at.y()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          tellWhenRead, segment_->id, 0);
    }
    // An empty flush gets no completion event, so counting it would leave the next Reclaim waiting
    // for something that never comes.
    if (!puts_.empty()) ++pending_;
    puts_.clear();
    if (xcb_flush(connection_->c) <= 0 || xcb_connection_has_error(connection_->c)) failed_ = true;
    return !failed_;
}

}  // namespace dx7::detail
