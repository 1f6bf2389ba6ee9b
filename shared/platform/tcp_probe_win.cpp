/*
 * Probes a TCP port on Windows. Winsock is started once per process, and the host is turned from
 * UTF-8 into UTF-16 for GetAddrInfoW. Each resolved address is then tried with a non-blocking
 * connect whose wait is bounded by select. tcp_connects owns the address list and gives each
 * address its own deadline. connects owns one socket through Socket, which closes it on every
 * return path.
 */
#include "shared/platform/tcp_probe.h"

#include <chrono>
#include <memory>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace brenmoor::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Winsock must be started once per process before the first socket; it stays
// up until the process ends.
bool winsock_ready() {
    // A function-local static is initialised once, and thread-safely, so concurrent first probes
    // start Winsock a single time. A failed start is remembered, and every later probe then
    // returns false.
    static const bool ready = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

// Empty input and invalid UTF-8 both give an empty string; MB_ERR_INVALID_CHARS makes the
// measuring call fail on invalid UTF-8. tcp_connects treats either case as a host that cannot be
// resolved.
std::wstring to_wide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    // The first call, with no buffer, only measures the UTF-16 length. The second fills a string
    // of exactly that size.
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                          wide.data(), size);
    return wide;
}

// Deleter for the unique_ptr that owns GetAddrInfoW's list, so the list is freed on every return
// from tcp_connects.
struct AddrInfoFree {
    void operator()(ADDRINFOW* list) const noexcept { ::FreeAddrInfoW(list); }
};

// Sole owner of one socket handle, closed in the destructor unless it is INVALID_SOCKET. Copies
// are deleted, so the handle is closed only once.
class Socket {
public:
    explicit Socket(SOCKET handle) : _handle(handle) {}
    ~Socket() {
        if (_handle != INVALID_SOCKET) {
            ::closesocket(_handle);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    SOCKET handle() const { return _handle; }

private:
    SOCKET _handle;
};

bool connects(const ADDRINFOW& address, Clock::time_point deadline) {
    // WSA_FLAG_NO_HANDLE_INHERIT keeps the socket out of child processes, as FD_CLOEXEC does in
    // the POSIX version.
    Socket socket(::WSASocketW(address.ai_family, address.ai_socktype, address.ai_protocol, nullptr,
                               0, WSA_FLAG_NO_HANDLE_INHERIT));
    if (socket.handle() == INVALID_SOCKET) {
        return false;
    }
    u_long non_blocking = 1;
    // Non-blocking mode lets connect return at once, so select can bound the wait by the deadline.
    if (::ioctlsocket(socket.handle(), FIONBIO, &non_blocking) != 0) {
        return false;
    }
    if (::connect(socket.handle(), address.ai_addr, static_cast<int>(address.ai_addrlen)) == 0) {
        return true;
    }
    // WSAEWOULDBLOCK marks a non-blocking connect still in progress. Any other error ends the
    // attempt on this address.
    if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        return false;
    }
    // Microseconds because timeval takes them; ceil keeps a sub-microsecond remainder from
    // counting as expired. Example: 2.5 s left gives tv_sec 2 and tv_usec 500000.
    const auto left = std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
        return false;
    }
    // select() rather than WSAPoll(): WSAPoll misses failed connections on
    // older Windows 10 builds. A refused connection lands in the except set.
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket.handle(), &writable);
    FD_SET(socket.handle(), &failed);
    timeval wait{};
    wait.tv_sec = static_cast<long>(left.count() / 1000000);
    wait.tv_usec = static_cast<long>(left.count() % 1000000);
    // Winsock ignores select's first argument. Zero means the time ran out, and a negative result
    // is a select failure; both give false.
    if (::select(0, nullptr, &writable, &failed, &wait) <= 0) {
        return false;
    }
    // Success needs the socket in the writable set and not in the except set.
    return FD_ISSET(socket.handle(), &writable) && !FD_ISSET(socket.handle(), &failed);
}

} // namespace

bool tcp_connects(const std::string& host, int port, double timeout) {
    // The port is checked first, and Winsock is started on the first probe through this check.
    if (port <= 0 || port > 65535 || !winsock_ready()) {
        return false;
    }
    const std::wstring wide_host = to_wide(host);
    if (wide_host.empty()) {
        return false;
    }
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    ADDRINFOW* found = nullptr;
    if (::GetAddrInfoW(wide_host.c_str(), std::to_wstring(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    const std::unique_ptr<ADDRINFOW, AddrInfoFree> list(found);
    const auto limit = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(timeout > 0 ? timeout : 0));
    // Each address gets the full `timeout`, so several unreachable addresses add up.
    for (const ADDRINFOW* address = list.get(); address != nullptr; address = address->ai_next) {
        if (connects(*address, Clock::now() + limit)) {
            return true;
        }
    }
    return false;
}

} // namespace brenmoor::platform
