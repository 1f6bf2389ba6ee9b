/*
 * Probes a TCP port by resolving the host with getaddrinfo and trying each returned address in
 * turn with a non-blocking connect whose wait is bounded by poll. tcp_connects checks the port,
 * resolves the name and gives each address its own deadline. connects owns one socket through
 * Socket, which closes it on every return path. The address list is owned by a unique_ptr with
 * AddrInfoFree and freed when tcp_connects returns.
 */
#include "shared/platform/tcp_probe.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brenmoor::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Deleter for the unique_ptr that owns getaddrinfo's list, so the list is freed on every return
// from tcp_connects.
struct AddrInfoFree {
    void operator()(addrinfo* list) const noexcept { ::freeaddrinfo(list); }
};

// Sole owner of one descriptor, closed in the destructor. Copying is deleted so no second owner
// closes it again. A negative descriptor from a failed socket() is held but never closed.
class Socket {
public:
    explicit Socket(int fd) : _fd(fd) {}
    ~Socket() {
        if (_fd >= 0) {
            ::close(_fd); // an error on closing changes nothing for a probe
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return _fd; }

private:
    int _fd;
};

// True only when the connection to this one address completes before `deadline`.
bool connects(const addrinfo& address, Clock::time_point deadline) {
    Socket socket(::socket(address.ai_family, address.ai_socktype, address.ai_protocol));
    if (socket.fd() < 0) {
        return false;
    }
    ::fcntl(socket.fd(), F_SETFD, FD_CLOEXEC); // never inherited by the game
    const int flags = ::fcntl(socket.fd(), F_GETFL, 0);
    // Non-blocking mode makes connect return at once with EINPROGRESS, so the wait can be bounded
    // by poll instead of the system's own connect time-out.
    if (flags < 0 || ::fcntl(socket.fd(), F_SETFL, flags | O_NONBLOCK) < 0) {
        return false;
    }
    // A connect that completes at once counts as success without any wait.
    if (::connect(socket.fd(), address.ai_addr, address.ai_addrlen) == 0) {
        return true;
    }
    if (errno != EINPROGRESS) {
        return false;
    }
    for (;;) {
        // ceil rounds up, so 0.4 ms left becomes a 1 ms wait rather than 0, which would end the
        // attempt early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watch{socket.fd(), POLLOUT, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        // A signal that interrupts poll restarts the wait with the time left recomputed, so the
        // deadline still holds.
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the time ran out. A negative result other than EINTR is a poll failure.
        if (ready <= 0) {
            return false;
        }
        // Writable only means the connect finished. SO_ERROR holds its outcome, for example
        // ECONNREFUSED when nothing listens.
        int error = 0;
        socklen_t length = sizeof error;
        return ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
}

} // namespace

bool tcp_connects(const std::string& host, int port, double timeout) {
    // An out-of-range port is rejected before any name lookup.
    if (port <= 0 || port > 65535) {
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    const std::unique_ptr<addrinfo, AddrInfoFree> list(found);
    // A negative timeout is clamped to zero, and 1.5 becomes 1500 ms of steady-clock time. With
    // zero, only a connect that completes at once succeeds.
    const auto limit = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(timeout > 0 ? timeout : 0));
    for (const addrinfo* address = list.get(); address != nullptr; address = address->ai_next) {
        // Each address gets the full `timeout`, so a name that resolves to three unreachable
        // addresses can take up to three times it.
        if (connects(*address, Clock::now() + limit)) {
            return true;
        }
    }
    return false;
}

} // namespace brenmoor::platform
