// The game asks the accessibility service before Qt's bridge may, and never waits long.
#include "runtime/accessibility_bus.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace zvtest {
namespace {

using rt::AccessibilityBus;
using namespace std::chrono_literals;

// Sets (or unsets) one variable for a test and puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because the setenv or unsetenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Kept as a pointer, not copied, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The process id keeps test programs running at the same time apart, and leftovers under the same
// name are removed first.
std::filesystem::path TempFolder(const char* name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    return folder;
}

// A session bus that takes connections and never says a word: the kernel queues them.
class SilentBus {
  public:
    // Binds and listens but never calls accept: a client's connect succeeds through the backlog,
    // and its first read then finds nothing.
    SilentBus() : folder_(TempFolder("zv-silent-bus-")) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (folder_ / "bus").string();
        // copy writes no terminating NUL; the zeroed structure and the one byte held back supply
        // it.
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(fd_, 16), 0);
        address_ = "unix:path=" + path;
    }
    ~SilentBus() {
        ::close(fd_);  // the probes still waiting on it give up now
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& Address() const { return address_; }

  private:
    std::filesystem::path folder_;
    int fd_ = -1;
    std::string address_;
};

// The first bus takes connections and stays silent, the second cannot be reached at all. The probe
// tells them apart, SessionBusSilent against Off, but KeepAccessibilityFromBlocking must set
// AT_SPI_BUS_ADDRESS in both cases.
TEST(AccessibilityBus, ASilentOrMissingSessionBusStopsTheBridgeWithoutWaiting) {
    // A value from the desktop the tests run on could change the outcome, so both variables start
    // unset. noChoice also puts the first one back at the end, whatever the calls below store in
    // it.
    const ScopedEnv noChoice("AT_SPI_BUS_ADDRESS", nullptr);
    const ScopedEnv notForced("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", nullptr);
    {
        // Qt's bridge would wait on this bus for ever, with the windows unpainted.
        const SilentBus silent;
        const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", silent.Address().c_str());
        EXPECT_EQ(rt::ProbeAccessibilityBus(200ms), AccessibilityBus::SessionBusSilent);
        EXPECT_EQ(rt::KeepAccessibilityFromBlocking(200ms), AccessibilityBus::SessionBusSilent);
        ASSERT_NE(std::getenv("AT_SPI_BUS_ADDRESS"), nullptr);
        EXPECT_STREQ(std::getenv("AT_SPI_BUS_ADDRESS"), "unix:path=/dev/null");
    }
    ::unsetenv("AT_SPI_BUS_ADDRESS");
    const ScopedEnv missing("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    EXPECT_EQ(rt::ProbeAccessibilityBus(5s), AccessibilityBus::Off);
    rt::KeepAccessibilityFromBlocking(5s);
    EXPECT_NE(std::getenv("AT_SPI_BUS_ADDRESS"), nullptr);
}

// The bus is silent throughout, so without a user's choice the bridge would be stopped. An address
// already set must stay as it was, and with QT_LINUX_ACCESSIBILITY_ALWAYS_ON the address must stay
// unset.
TEST(AccessibilityBus, TheUsersOwnChoiceOfBridgeStands) {
    const SilentBus silent;
    const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", silent.Address().c_str());
    {
        const ScopedEnv chosen("AT_SPI_BUS_ADDRESS", "unix:path=/run/user/1000/at-spi/bus");
        // Still asked, for the editor's menu bar must not wait on the silent bus either.
        EXPECT_EQ(rt::KeepAccessibilityFromBlocking(200ms), AccessibilityBus::SessionBusSilent);
        EXPECT_STREQ(std::getenv("AT_SPI_BUS_ADDRESS"), "unix:path=/run/user/1000/at-spi/bus");
    }
    const ScopedEnv noChoice("AT_SPI_BUS_ADDRESS", nullptr);
    const ScopedEnv forced("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    rt::KeepAccessibilityFromBlocking(200ms);
    EXPECT_EQ(std::getenv("AT_SPI_BUS_ADDRESS"), nullptr);
}

// What the desktop's accessibility service does when asked.
// (SilentRegistry: accessibility is on, and the registry on its bus never answers.)
enum class Service { None, Off, On, Silent, SilentRegistry };

// A private session bus (dbus-daemon) with a stand-in for the desktop's accessibility
// service, which names that same bus as the accessibility bus.
class AccessibilityDesktop {
  public:
    // Starts the daemon, reads the address it prints, then waits until the service thread owns its
    // names. After a failed pipe, fork or exec the address stays empty, and the test checks for
    // that before going on.
    explicit AccessibilityDesktop(Service service) : folder_(TempFolder("zv-a11y-desktop-")) {
        std::ofstream(folder_ / "bus.conf")
            << "<busconfig><type>session</type><listen>unix:dir=" << folder_.string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        // Our own child, so that it can be ended and waited for.
        const std::string config = "--config-file=" + (folder_ / "bus.conf").string();
        int out[2];
        if (::pipe(out) != 0) return;
        const std::string print = "--print-address=" + std::to_string(out[1]);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(out[0]);
            ::execlp("dbus-daemon", "dbus-daemon", "--nofork", print.c_str(), config.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent's copy of the write end had to be closed first: with it open, a daemon that
        // never started would leave read waiting instead of reporting end of file.
        char c = 0;
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            address_ += c;
        ::close(out[0]);
        if (address_.empty() || service == Service::None) return;
        service_ = std::thread([this, service] { Serve(service); });
        // stop_ ends the wait too, since Serve sets it when it cannot get a name; waiting for
        // ready_ alone would then hang.
        while (!ready_ && !stop_)
            std::this_thread::sleep_for(5ms);
    }
    ~AccessibilityDesktop() {
        // The thread notices stop_ after a wait of about 20 ms at most and is joined while the
        // daemon still runs; only then is the daemon ended and its folder removed.
        stop_ = true;
        if (service_.joinable()) service_.join();
        if (pid_ > 0 && ::kill(pid_, SIGTERM) == 0) ::waitpid(pid_, nullptr, 0);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& Address() const { return address_; }

  private:
    void Serve(Service service) {
        DBusError error;
        dbus_error_init(&error);
        DBusConnection* c = dbus_connection_open_private(address_.c_str(), &error);
        // A raw connection has to register with the bus before it can ask for names. The && chain
        // stops at the first failure, so an error already set is not handed to another call.
        if (c && dbus_bus_register(c, &error) &&
            dbus_bus_request_name(c, "org.a11y.Bus", 0, &error) ==
                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER &&
            (service != Service::SilentRegistry ||
             dbus_bus_request_name(c, "org.a11y.atspi.Registry", 0, &error) ==
                 DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER))
            ready_ = true;
        else
            stop_ = true;
        dbus_error_free(&error);
        // Waits at most 20 ms for traffic, so that stop_ is noticed soon; a false result means the
        // connection is gone.
        while (!stop_ && dbus_connection_read_write(c, 20)) {
            while (DBusMessage* m = dbus_connection_pop_message(c)) {
                const bool toRegistry = dbus_message_has_interface(m, "org.a11y.atspi.Registry");
                // Signals such as NameAcquired arrive here too and must not be answered. Calls on
                // the registry interface are dropped in every mode, which is how SilentRegistry
                // stays silent there while its other calls are answered.
                if (service != Service::Silent && !toRegistry &&
                    dbus_message_get_type(m) == DBUS_MESSAGE_TYPE_METHOD_CALL)
                    Answer(c, m, service != Service::Off);
                dbus_message_unref(m);
            }
        }
        if (c) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
        }
    }
    void Answer(DBusConnection* c, DBusMessage* call, bool enabled) {
        DBusMessage* reply = dbus_message_new_method_return(call);
        DBusMessageIter it, variant;
        dbus_message_iter_init_append(reply, &it);
        // GetAddress returns a plain string, the address of this same bus. Any other call is
        // treated as a property read, whose reply is a variant holding a boolean: true for On and
        // SilentRegistry, false for Off.
        if (dbus_message_is_method_call(call, "org.a11y.Bus", "GetAddress")) {
            const char* address = address_.c_str();
            dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &address);
        } else {
            const dbus_bool_t on = enabled;
            dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "b", &variant);
            dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &on);
            dbus_message_iter_close_container(&it, &variant);
        }
        dbus_connection_send(c, reply, nullptr);
        dbus_connection_flush(c);
        dbus_message_unref(reply);
    }

    std::filesystem::path folder_;
    std::string address_;
    // Stays 0 when no fork happened and is -1 when it failed; kill would take either as a set of
    // processes, hence the test for pid_ > 0 in the destructor.
    int pid_ = 0;
    std::thread service_;
    std::atomic<bool> ready_ = false, stop_ = false;
};

// Only a desktop whose service says accessibility is on, and whose buses answer, lets the
// bridge run: a screen reader can then read the launcher.
TEST(AccessibilityBus, TheBridgeRunsOnlyWhenTheDesktopsAccessibilityIsOnAndAnswers) {
    const ScopedEnv noChoice("AT_SPI_BUS_ADDRESS", nullptr);
    const ScopedEnv notForced("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", nullptr);
    struct Case {
        const char* desktop;
        Service service;
        AccessibilityBus expected;
    };
    for (const Case& c :
         {Case{"accessibility on", Service::On, AccessibilityBus::Ready},
          Case{"accessibility off", Service::Off, AccessibilityBus::Off},
          Case{"no accessibility service", Service::None, AccessibilityBus::Off},
          Case{"a service that never answers", Service::Silent, AccessibilityBus::NoAnswer},
          Case{"a registry that never answers", Service::SilentRegistry,
               AccessibilityBus::NoAnswer}}) {
        SCOPED_TRACE(c.desktop);
        const AccessibilityDesktop desktop(c.service);
        ASSERT_FALSE(desktop.Address().empty()) << "dbus-daemon did not start";
        // Declared after desktop, so the variable is put back before the daemon it names is ended.
        const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", desktop.Address().c_str());
        EXPECT_EQ(rt::ProbeAccessibilityBus(5s), c.expected);
        rt::KeepAccessibilityFromBlocking(5s);
        // Compares two truths: the variable must be unset for Ready and set for every other
        // result. It is cleared afterwards so that the next case starts without it.
        EXPECT_EQ(std::getenv("AT_SPI_BUS_ADDRESS") == nullptr,
                  c.expected == AccessibilityBus::Ready);
        ::unsetenv("AT_SPI_BUS_ADDRESS");
    }
}

}  // namespace
}  // namespace zvtest
