#include "server/public_folder_server.h"

#include "shared/platform/encoding.h"
#include "shared/text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <httplib.h>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace brenmoor::publish_tool {
namespace {

using platform::path_from_utf8;

constexpr std::size_t READ_PIECE = 256 * 1024;

bool lies_within(const std::filesystem::path& path, const std::filesystem::path& root) {
    const auto [root_end, unused] =
        std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return root_end == root.end();
}

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "md5.txt.tmp-1234-0" or "logo.png.part-5678-1": the names under which the
// publisher writes a file (an atomic write, a copy) before renaming it over
// its target: a marker, then two numbers.
bool is_temporary_name(std::string_view name) {
    for (const std::string_view marker : {std::string_view(".tmp-"), std::string_view(".part-")}) {
        const std::size_t at = name.rfind(marker);
        if (at == std::string_view::npos) {
            continue;
        }
        const std::string_view numbers = name.substr(at + marker.size());
        const std::size_t dash = numbers.find('-');
        if (dash != std::string_view::npos && all_digits(numbers.substr(0, dash)) &&
            all_digits(numbers.substr(dash + 1))) {
            return true;
        }
    }
    return false;
}

// Dot-files (and so "." and "..") are a tool's or an editor's, never the
// site's; temporary files are half written. Neither is served, as the nginx
// example in packaging/ hides them too.
bool is_hidden_name(std::string_view name) {
    return name.starts_with('.') || is_temporary_name(name);
}

bool names_nothing_hidden(const std::filesystem::path& relative) {
    return std::none_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) {
        return is_hidden_name(platform::path_to_utf8(part));
    });
}

bool is_safe_component(std::string_view component) {
    if (is_hidden_name(component) ||
        component.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
        return false;
    }
    const std::filesystem::path part = path_from_utf8(component);
    return !part.has_root_name() && !part.has_root_directory();
}

// A byte range of a file of `size` bytes, clamped to the file, or nothing when
// no byte of it exists. httplib stores an absent end (or start) as -1.
std::optional<httplib::Range> satisfiable_range(const httplib::Range& asked, std::uint64_t size) {
    const auto [first, last] = asked;
    if (first < 0) { // the last `last` bytes
        if (last <= 0) {
            return std::nullopt;
        }
        const auto length = std::min<std::uint64_t>(static_cast<std::uint64_t>(last), size);
        return httplib::Range(static_cast<ssize_t>(size - length), static_cast<ssize_t>(size - 1));
    }
    if (static_cast<std::uint64_t>(first) >= size) {
        return std::nullopt;
    }
    const std::uint64_t end =
        last < 0 ? size - 1 : std::min<std::uint64_t>(static_cast<std::uint64_t>(last), size - 1);
    return httplib::Range(first, static_cast<ssize_t>(end));
}

// httplib's task queue with a cap: a fixed number of workers, and a new
// connection is taken on only when one of them is free. Until then the
// accepting thread waits here, so further clients wait in the system's
// backlog instead of piling up as queued sockets without limit.
class BoundedWorkers final : public httplib::TaskQueue {
public:
    explicit BoundedWorkers(std::size_t workers) {
        for (std::size_t i = 0; i < workers; ++i) {
            _threads.emplace_back([this] { work(); });
        }
    }

    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _busy + _jobs.size() < _threads.size() || _stopping; });
        _jobs.push_back(std::move(fn));
        _changed.notify_all();
    }

    void shutdown() override {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        for (std::thread& thread : _threads) {
            thread.join();
        }
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(_mutex);
                _changed.wait(lock, [this] { return !_jobs.empty() || _stopping; });
                if (_jobs.empty()) {
                    return; // stopping, and nothing left to serve
                }
                job = std::move(_jobs.front());
                _jobs.pop_front();
                ++_busy;
            }
            job();
            {
                std::lock_guard lock(_mutex);
                --_busy;
            }
            _changed.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<std::function<void()>> _jobs;
    std::size_t _busy = 0;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

// Connections in progress per client address, shared by the workers.
class ClientCounts {
public:
    explicit ClientCounts(std::size_t limit) : _limit(std::max<std::size_t>(1, limit)) {}

    // Whether `client` may have one more connection; if so, it counts until
    // release(client).
    bool admit(const std::string& client) {
        const std::lock_guard lock(_mutex);
        std::size_t& count = _counts[client];
        if (count >= _limit) {
            return false; // count is at least 1 here, so no empty entry stays
        }
        ++count;
        return true;
    }

    void release(const std::string& client) {
        const std::lock_guard lock(_mutex);
        const auto found = _counts.find(client);
        if (found != _counts.end() && --found->second == 0) {
            _counts.erase(found);
        }
    }

private:
    std::mutex _mutex;
    std::size_t _limit;
    std::map<std::string, std::size_t> _counts;
};

// The numeric address and port of either end of a connection; "" and 0 when
// the system cannot tell.
void socket_address(socket_t socket, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    const int got =
        peer ? ::getpeername(socket, generic, &length) : ::getsockname(socket, generic, &length);
    std::array<char, 64> host{};
    std::array<char, 16> service{};
    if (got != 0 || ::getnameinfo(generic, length, host.data(), host.size(), service.data(),
                                  service.size(), NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        ip.clear();
        port = 0;
        return;
    }
    ip = host.data();
    port = std::atoi(service.data());
}

// One connection's socket for httplib, under a deadline for the whole
// request: httplib's own stream limits each wait only, so a client that
// sends a header byte every few seconds would hold a worker for ever. The
// deadline moves on with every byte of the answer the client takes, at the
// floor rate, so only the request and a client that barely reads run out.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(socket_t socket, const ServerLimits& limits)
        : _socket(socket), _limits(limits), _started(std::chrono::steady_clock::now()) {}

    bool is_readable() const override { return wait_until_ready(false); }
    bool is_writable() const override { return wait_until_ready(true); }

    ssize_t read(char* data, std::size_t size) override {
        if (!wait_until_ready(false)) {
            return -1;
        }
        return httplib::detail::read_socket(_socket, data, std::min(size, MAX_PIECE),
                                            CPPHTTPLIB_RECV_FLAGS);
    }

    ssize_t write(const char* data, std::size_t size) override {
        if (!wait_until_ready(true)) {
            return -1;
        }
        const ssize_t sent = httplib::detail::send_socket(_socket, data, std::min(size, MAX_PIECE),
                                                          CPPHTTPLIB_SEND_FLAGS);
        if (sent > 0) {
            _sent += static_cast<std::uint64_t>(sent);
        }
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        socket_address(_socket, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        socket_address(_socket, false, ip, port);
    }
    socket_t socket() const override { return _socket; }

private:
    static constexpr std::size_t MAX_PIECE = 1 << 20;

    std::chrono::steady_clock::time_point deadline() const {
        const std::uint64_t rate = std::max<std::uint64_t>(1, _limits.min_send_rate);
        return _started + _limits.request_deadline + std::chrono::milliseconds(_sent * 1000 / rate);
    }

    // Waits until the socket can be read (or written), for the idle limit
    // at most and never past the deadline. select() as httplib itself uses
    // it: the sockets stay far below its limit, since accepting new clients
    // waits while every worker is busy.
    bool wait_until_ready(bool writing) const {
        using std::chrono::milliseconds;
        const milliseconds idle = writing ? _limits.write_timeout : _limits.read_timeout;
        const milliseconds wait = std::min(
            idle, std::chrono::ceil<milliseconds>(deadline() - std::chrono::steady_clock::now()));
        if (wait.count() <= 0) {
            return false;
        }
        fd_set watched;
        FD_ZERO(&watched);
        FD_SET(_socket, &watched);
        timeval limit{};
        limit.tv_sec = static_cast<decltype(limit.tv_sec)>(wait.count() / 1000);
        limit.tv_usec = static_cast<decltype(limit.tv_usec)>((wait.count() % 1000) * 1000);
        const int highest = static_cast<int>(_socket + 1);
        const int ready = writing ? ::select(highest, nullptr, &watched, nullptr, &limit)
                                  : ::select(highest, &watched, nullptr, nullptr, &limit);
        return ready > 0;
    }

    socket_t _socket;
    const ServerLimits& _limits;
    std::chrono::steady_clock::time_point _started;
    std::uint64_t _sent = 0;
};

// What a client over its connection cap gets, before its request is read.
constexpr std::string_view BUSY_ANSWER = "HTTP/1.1 503 Service Unavailable\r\n"
                                         "Content-Length: 0\r\n"
                                         "Retry-After: 1\r\n"
                                         "Connection: close\r\n\r\n";

// httplib's server with its handling of each accepted connection replaced:
// the request read through a DeadlineStream, at most `max_per_client`
// connections per client address, and one request per connection (the
// launcher makes a new connection for every request anyway), so no client
// holds a worker between requests.
class GuardedServer final : public httplib::Server {
public:
    explicit GuardedServer(const ServerLimits& limits)
        : _limits(limits), _clients(limits.max_per_client) {}

private:
    bool process_and_close_socket(socket_t socket) override {
        DeadlineStream stream(socket, _limits);
        std::string client;
        int port = 0;
        stream.get_remote_ip_and_port(client, port);
        bool served = false;
        if (_clients.admit(client)) {
            try {
                bool closed = false;
                served = process_request(stream, true, closed, nullptr);
            } catch (...) {
                // httplib answers a handler's failure itself; anything else
                // ends only this connection.
            }
            _clients.release(client);
        } else {
            stream.write(BUSY_ANSWER.data(), BUSY_ANSWER.size());
        }
        constexpr int BOTH_DIRECTIONS = 2; // SHUT_RDWR, and SD_BOTH on Windows
        ::shutdown(socket, BOTH_DIRECTIONS);
        httplib::detail::close_socket(socket);
        return served;
    }

    const ServerLimits _limits;
    ClientCounts _clients;
};

// An open file streamed in pieces to one response.
struct OpenFile {
    std::ifstream stream;
    std::uint64_t position = 0;
    std::vector<char> piece = std::vector<char>(READ_PIECE);
};

} // namespace

std::optional<std::filesystem::path> resolve_request_path(const std::filesystem::path& root,
                                                          std::string_view decoded_path) {
    if (!decoded_path.starts_with('/')) {
        return std::nullopt;
    }
    std::filesystem::path candidate = root;
    std::size_t start = 1;
    while (start <= decoded_path.size()) {
        const std::size_t end = std::min(decoded_path.find('/', start), decoded_path.size());
        const std::string_view component = decoded_path.substr(start, end - start);
        if (!component.empty()) {
            if (!is_safe_component(component)) {
                return std::nullopt;
            }
            candidate /= path_from_utf8(component);
        }
        start = end + 1;
    }

    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(candidate, error);
    if (error || !lies_within(resolved, root)) {
        return std::nullopt;
    }
    if (std::filesystem::is_directory(resolved, error)) {
        resolved = std::filesystem::canonical(resolved / "index.html", error);
        if (error || !lies_within(resolved, root)) {
            return std::nullopt;
        }
    }
    // A link with a plain name may still lead to a hidden file.
    if (!names_nothing_hidden(resolved.lexically_relative(root)) ||
        !std::filesystem::is_regular_file(resolved, error)) {
        return std::nullopt;
    }
    return resolved;
}

std::string content_type_for(const std::filesystem::path& file) {
    static const std::array<std::pair<std::string_view, std::string_view>, 16> TYPES = {{
        {".json", "application/json; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".zip", "application/zip"},
        {".exe", "application/vnd.microsoft.portable-executable"},
        {".mpq", "application/octet-stream"},
    }};
    const std::string extension = text::to_lower(platform::path_to_utf8(file.extension()));
    for (const auto& [suffix, type] : TYPES) {
        if (extension == suffix) {
            return std::string(type);
        }
    }
    return "application/octet-stream";
}

std::string escape_for_log(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (text::is_control_character(c)) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

struct PublicFolderServer::Impl {
    explicit Impl(const ServerLimits& limits) : server(limits) {}

    std::filesystem::path root;
    RequestLog log;
    GuardedServer server;
    std::thread thread;
    std::atomic<bool> listening_ended{false};

    void answer(const httplib::Request& request, httplib::Response& response) const {
        // httplib cuts whatever body we give to the ranges it parsed, but it
        // neither clamps them to the file nor refuses one past its end (it
        // would read beyond the file), and its multi-range answer states a
        // wrong total. So we take the ranges over and hand back at most one
        // checked range; several ranges get the whole file, which is allowed.
        // The request object is httplib's own non-const one.
        httplib::Ranges& ranges = const_cast<httplib::Request&>(request).ranges;
        const httplib::Ranges asked = std::move(ranges);
        ranges.clear();

        response.set_header("X-Content-Type-Options", "nosniff");
        const auto file = resolve_request_path(root, request.path);
        auto open = std::make_shared<OpenFile>();
        std::error_code error;
        const std::uint64_t size = file ? std::filesystem::file_size(*file, error) : 0;
        if (file && !error) {
            open->stream.open(*file, std::ios::binary);
        }
        if (!file || error || !open->stream) {
            response.status = 404;
            response.set_content("Not found\n", "text/plain; charset=utf-8");
            return;
        }

        response.set_header("Accept-Ranges", "bytes");
        response.set_header("Cache-Control", "no-cache");
        if (asked.size() == 1 && size > 0) {
            const auto range = satisfiable_range(asked.front(), size);
            if (!range) {
                response.status = 416;
                response.set_header("Content-Range", "bytes */" + std::to_string(size));
                return;
            }
            ranges.push_back(*range);
            response.status = 206;
        }
        if (size == 0) {
            // A provider of length 0 counts as one of unknown length and is
            // sent without Content-Length.
            response.set_content(std::string(), content_type_for(*file));
            return;
        }
        response.set_content_provider(
            static_cast<std::size_t>(size), content_type_for(*file),
            [open](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (open->position != offset) {
                    open->stream.clear();
                    open->stream.seekg(static_cast<std::streamoff>(offset));
                    open->position = offset;
                }
                open->stream.read(open->piece.data(),
                                  static_cast<std::streamsize>(std::min(length, READ_PIECE)));
                const auto got = static_cast<std::size_t>(open->stream.gcount());
                if (got == 0) {
                    return false; // the file shrank under us; end the connection
                }
                open->position += got;
                return sink.write(open->piece.data(), got);
            });
    }
};

PublicFolderServer::PublicFolderServer(const std::filesystem::path& folder, RequestLog log,
                                       ServerLimits limits)
    : _impl(std::make_unique<Impl>(limits)) {
    std::error_code error;
    _impl->root = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(_impl->root, error)) {
        throw std::runtime_error("Public folder does not exist: " + platform::path_to_utf8(folder));
    }
    _impl->log = std::move(log);

    Impl& impl = *_impl;
    // HEAD requests reach the GET handler; httplib then sends the headers only.
    impl.server.Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.answer(request, response);
    });
    // Every other method is refused as soon as its headers are in, before
    // httplib would read its body: a client announcing a gigabyte gets its
    // answer at once. One request per connection (GuardedServer) closes it
    // after that answer, so the unread body is never taken for a next request.
    impl.server.set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            if (request.method == "GET" || request.method == "HEAD") {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            response.status = 405;
            response.set_header("Allow", "GET, HEAD");
            return httplib::Server::HandlerResponse::Handled;
        });
    impl.server.set_payload_max_length(0); // nothing served here takes a body
    // httplib gives every accepted socket these as the system's own limits,
    // which bound a single send of a large piece; DeadlineStream bounds each
    // wait and the whole request.
    impl.server.set_read_timeout(limits.read_timeout);
    impl.server.set_write_timeout(limits.write_timeout);
    const std::size_t workers = std::max<std::size_t>(1, limits.max_connections);
    impl.server.new_task_queue = [workers] { return new BoundedWorkers(workers); };
    // httplib's default adds SO_REUSEPORT, with which a second server on a busy
    // port binds without error and the two share the traffic. Keep only what
    // lets a restarted server rebind a port still in TIME_WAIT.
    impl.server.set_socket_options([](socket_t socket) {
#ifndef _WIN32
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#else
        (void)socket; // SO_REUSEADDR on Windows would allow stealing the port
#endif
    });
    impl.server.set_logger(
        [&impl](const httplib::Request& request, const httplib::Response& response) {
            if (impl.log) {
                impl.log(request.remote_addr + " " + escape_for_log(request.method) + " " +
                         escape_for_log(request.path) + " " + std::to_string(response.status));
            }
        });
}

PublicFolderServer::~PublicFolderServer() {
    stop();
}

int PublicFolderServer::start(const std::string& address, int port) {
    httplib::Server& server = _impl->server;
    const int bound = port == 0 ? server.bind_to_any_port(address)
                                : (server.bind_to_port(address, port) ? port : -1);
    if (bound <= 0) {
        throw std::runtime_error("Cannot listen on " + address + ":" + std::to_string(port) +
                                 " (address in use or not available)");
    }
    Impl& impl = *_impl;
    impl.thread = std::thread([&impl] {
        impl.server.listen_after_bind();
        impl.listening_ended = true;
    });
    // stop() only reaches a server that is already running; wait for that, so
    // a stop that comes at once is never lost.
    while (!server.is_running() && !impl.listening_ended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return bound;
}

void PublicFolderServer::stop() {
    if (_impl->thread.joinable()) {
        _impl->server.stop();
        _impl->thread.join();
    }
}

} // namespace brenmoor::publish_tool
