#include "shared/net/realm_probe.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace brenmoor::net {
namespace {

using Clock = std::chrono::steady_clock;

#ifdef _WIN32
using SocketHandle = SOCKET;
void close_socket(SOCKET handle) {
    ::closesocket(handle);
}
const bool winsock_started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}();
#else
using SocketHandle = int;
void close_socket(int handle) {
    ::close(handle);
}
#endif

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A TCP socket listening on 127.0.0.1 at a free port; never accepts.
class Listener {
public:
    explicit Listener(int backlog = 16) : _handle(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        if (::bind(_handle, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(_handle, backlog) != 0 ||
            ::getsockname(_handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        _port = ntohs(address.sin_port);
    }
    ~Listener() { close_socket(_handle); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return _port; }

private:
    SocketHandle _handle;
    int _port = 0;
};

// A port that refuses: it listened a moment ago.
int closed_port() {
    return Listener().port();
}

TEST(RealmState, ReadsTheTwoPortsAsOneState) {
    EXPECT_EQ(realm_state(true, false), (RealmState{"online", "Realm is online", true, false}));
    EXPECT_EQ(realm_state(true, true), (RealmState{"online", "Realm is online", true, true}));
    EXPECT_EQ(realm_state(false, true),
              (RealmState{"restarting", "Server is restarting", false, true}));
    EXPECT_EQ(realm_state(false, false), (RealmState{"offline", "Realm is offline", false, false}));
}

TEST(PortOpen, TellsListeningFromClosedPorts) {
    const Listener listening;
    EXPECT_TRUE(port_open("127.0.0.1", listening.port(), 3.0));
    EXPECT_FALSE(port_open("127.0.0.1", closed_port(), 3.0));
    EXPECT_FALSE(port_open("127.0.0.1", 0, 3.0));
    EXPECT_FALSE(port_open("127.0.0.1", 70000, 3.0));
}

TEST(PortOpen, TriesEachAddressOfTheName) {
    // "localhost" may resolve to ::1 before 127.0.0.1; the listener has
    // only the IPv4 address, so the probe must go on past a refusal.
    const Listener listening;
    EXPECT_TRUE(port_open("localhost", listening.port(), 3.0));
}

TEST(PortOpen, SilentPortGivesUpAfterTheTimeOut) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses connections beyond a full backlog instead of ignoring them";
#else
    // A listener whose accept queue is full: Linux drops further connection
    // requests, so a client waits as for a host that does not answer.
    const Listener silent(0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        const sockaddr_in address = loopback(silent.port());
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    const auto started = Clock::now();
    EXPECT_FALSE(port_open("127.0.0.1", silent.port(), 0.3));
    // Without the limit the system would retry for minutes.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    for (const int fd : fillers) {
        ::close(fd);
    }
#endif
}

TEST(CheckRealm, ProbesBothPorts) {
    const Listener world;
    const Listener auth;
    const int closed = closed_port();
    EXPECT_EQ(check_realm("127.0.0.1", world.port(), closed, 3.0),
              (RealmState{"online", "Realm is online", true, false}));
    EXPECT_EQ(check_realm("127.0.0.1", closed, auth.port(), 3.0),
              (RealmState{"restarting", "Server is restarting", false, true}));
    EXPECT_EQ(check_realm("127.0.0.1", world.port(), auth.port(), 3.0),
              (RealmState{"online", "Realm is online", true, true}));
    EXPECT_EQ(check_realm("127.0.0.1", closed, closed, 3.0).state, "offline");
}

TEST(CheckRealm, ProbeFinishingAfterItsWaitCountsAsClosed) {
    const Listener world;
    const Listener auth;
    std::atomic<bool> release{false};
    // Every copy of the probe holds the token; once the test's copy is the
    // last one, both probe threads have ended.
    const auto token = std::make_shared<int>(0);
    // The world probe connects for real, but only after check_realm has
    // stopped waiting for it.
    const PortProbe late_world = [&release, token, world_port = world.port()](
                                     const std::string& host, int port, double timeout) {
        while (port == world_port && !release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return port_open(host, port, timeout);
    };

    const RealmState state = check_realm("127.0.0.1", world.port(), auth.port(), 0.6, late_world);

    EXPECT_EQ(state, (RealmState{"restarting", "Server is restarting", false, true}));
    // The late probe now connects and stores its result: it must find the
    // shared results still alive (AddressSanitizer watches this).
    release = true;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (token.use_count() > 2 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(token.use_count(), 2); // `token` itself and the test's copy of the probe
}

} // namespace
} // namespace brenmoor::net
