#include "runtime/accessibility_bus.h"

#include <dbus/dbus.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace rt {
namespace {

// The service the desktop runs for screen readers, and what Qt's bridge reads from it.
constexpr const char* kService = "org.a11y.Bus";
constexpr const char* kPath = "/org/a11y/bus";
constexpr const char* kStatus = "org.a11y.Status";
// On the accessibility bus, the registry that screen readers listen through.
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRegistryPath = "/org/a11y/atspi/registry";
// Nothing listens on a device file, so a bridge sent there gives up at once.
constexpr const char* kNoBus = "unix:path=/dev/null";
// Each call's own limit; the caller's limit bounds the whole probe.
constexpr int kCallMs = 1000;

struct ConnectionCloser {
    void operator()(DBusConnection* c) const {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;

struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

class Error {
  public:
    Error() { dbus_error_init(&error_); }
    ~Error() { dbus_error_free(&error_); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    DBusError* get() { return &error_; }
    // A time-out or a lost connection, as against a refusal the service sent.
    bool Unanswered() const {
        return dbus_error_is_set(&error_) &&
               (dbus_error_has_name(&error_, DBUS_ERROR_NO_REPLY) ||
                dbus_error_has_name(&error_, DBUS_ERROR_TIMEOUT) ||
                dbus_error_has_name(&error_, DBUS_ERROR_DISCONNECTED));
    }

  private:
    DBusError error_;
};

// Thrown inside the probe when a peer does not answer.
struct NoAnswer {};

Message Call(DBusConnection* c, DBusMessage* request) {
    const Message owned(request);
    if (!request) return nullptr;
    Error error;
    Message reply(dbus_connection_send_with_reply_and_block(c, request, kCallMs, error.get()));
    if (!reply && error.Unanswered()) throw NoAnswer{};
    return reply;
}

// The reply's first argument, when it has that type (a variant is looked into).
template <typename T>
bool FirstArgument(DBusMessage* reply, int type, T& value) {
    DBusMessageIter it;
    if (!reply || !dbus_message_iter_init(reply, &it)) return false;
    DBusMessageIter inner;
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&it, &inner);
        it = inner;
    }
    if (dbus_message_iter_get_arg_type(&it) != type) return false;
    dbus_message_iter_get_basic(&it, &value);
    return true;
}

bool ServiceRuns(DBusConnection* c) {
    DBusMessage* m = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                  DBUS_INTERFACE_DBUS, "NameHasOwner");
    if (m) dbus_message_append_args(m, DBUS_TYPE_STRING, &kService, DBUS_TYPE_INVALID);
    dbus_bool_t owned = false;
    return FirstArgument(Call(c, m).get(), DBUS_TYPE_BOOLEAN, owned) && owned;
}

bool StatusFlag(DBusConnection* c, const char* name) {
    DBusMessage* m =
        dbus_message_new_method_call(kService, kPath, DBUS_INTERFACE_PROPERTIES, "Get");
    if (m)
        dbus_message_append_args(m, DBUS_TYPE_STRING, &kStatus, DBUS_TYPE_STRING, &name,
                                 DBUS_TYPE_INVALID);
    dbus_bool_t on = false;
    return FirstArgument(Call(c, m).get(), DBUS_TYPE_BOOLEAN, on) && on;
}

std::string AccessibilityBusAddress(DBusConnection* c) {
    const char* address = nullptr;
    if (!FirstArgument(
            Call(c, dbus_message_new_method_call(kService, kPath, kService, "GetAddress")).get(),
            DBUS_TYPE_STRING, address))
        return {};
    return address;
}

// Where libdbus, and so Qt, finds the session bus. Looked up here, for libdbus reads the
// environment only once per process.
std::string SessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) {
        const std::filesystem::path bus = std::filesystem::path(dir) / "bus";
        std::error_code ec;
        if (std::filesystem::is_socket(bus, ec)) {
            const std::unique_ptr<char, decltype(&dbus_free)> escaped(
                dbus_address_escape_value(bus.c_str()), &dbus_free);
            if (escaped) return std::string("unix:path=") + escaped.get();
        }
    }
    return "autolaunch:";
}

// Opens a bus and says hello, as every client must before its first call.
Connection OpenBus(const std::string& address) {
    Error error;
    Connection bus(dbus_connection_open_private(address.c_str(), error.get()));
    if (!bus) return nullptr;
    dbus_connection_set_exit_on_disconnect(bus.get(), false);
    if (!dbus_bus_register(bus.get(), error.get())) {
        if (error.Unanswered()) throw NoAnswer{};
        return nullptr;
    }
    return bus;
}

// The bridge's own questions, in its order: the session bus, the service and its flags,
// then the accessibility bus itself.
AccessibilityBus Ask(const std::string& sessionAddress, std::atomic<bool>& sessionAnswered) {
    try {
        const Connection session = OpenBus(sessionAddress);
        if (!session) return AccessibilityBus::Off;
        sessionAnswered = true;
        if (!ServiceRuns(session.get())) return AccessibilityBus::Off;
        if (!StatusFlag(session.get(), "ScreenReaderEnabled") &&
            !StatusFlag(session.get(), "IsEnabled"))
            return AccessibilityBus::Off;
        const std::string address = AccessibilityBusAddress(session.get());
        if (address.empty()) return AccessibilityBus::Off;
        // A service whose bus cannot be reached would stall the bridge all the same.
        const Connection bus = OpenBus(address);
        if (!bus) return AccessibilityBus::NoAnswer;
        // The bridge's first call there; it starts the registry if none runs yet. A refusal
        // comes back at once and is as good as an answer.
        Call(bus.get(), dbus_message_new_method_call(kRegistry, kRegistryPath, kRegistry,
                                                     "GetRegisteredEvents"));
        return AccessibilityBus::Ready;
    } catch (const NoAnswer&) {
        return sessionAnswered ? AccessibilityBus::NoAnswer : AccessibilityBus::SessionBusSilent;
    }
}

}  // namespace

AccessibilityBus ProbeAccessibilityBus(std::chrono::milliseconds limit) {
    struct Shared {
        std::promise<AccessibilityBus> answer;
        std::atomic<bool> sessionAnswered{false};
    };
    auto shared = std::make_shared<Shared>();
    std::future<AccessibilityBus> result = shared->answer.get_future();
    // A bus that never answers keeps this thread waiting; it holds nothing of the caller's,
    // so it is left behind.
    std::thread([shared, address = SessionBusAddress()] {
        shared->answer.set_value(Ask(address, shared->sessionAnswered));
    }).detach();
    if (result.wait_for(limit) != std::future_status::ready)
        return shared->sessionAnswered ? AccessibilityBus::NoAnswer
                                       : AccessibilityBus::SessionBusSilent;
    return result.get();
}

AccessibilityBus KeepAccessibilityFromBlocking(std::chrono::milliseconds limit) {
    // Asked even when the user chose the bridge's bus: the editor's menu bar still needs to
    // know whether the session bus answers.
    const AccessibilityBus found = ProbeAccessibilityBus(limit);
    // The user's own choices stand: a bus named for the bridge, or the bridge forced on.
    const bool chosen =
        std::getenv("AT_SPI_BUS_ADDRESS") || std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    // Given a bus address, the bridge neither asks the session bus nor watches for the
    // service to appear later.
    if (!chosen && found != AccessibilityBus::Ready) ::setenv("AT_SPI_BUS_ADDRESS", kNoBus, 1);
    return found;
}

}  // namespace rt
