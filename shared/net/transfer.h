#pragma once

// Internal to the net module: one HTTP GET over libcurl with this system's
// request rules, the body handed over piece by piece.
#include "shared/net/curl_library.h"
#include "shared/net/net.h"

#include <chrono>
#include <curl/curl.h>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

namespace brenmoor::net::detail {

// The Content-Range of a partial answer (206): the first and last byte it
// holds and, when the server names it, the whole file's length.
struct ContentRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::optional<std::uint64_t> complete;
};

// "bytes 100-199/200" or "bytes 100-199/*" (unit and spaces as RFC 9110
// allows them); nothing for anything else, "bytes */200" included.
std::optional<ContentRange> parse_content_range(std::string_view value);

// "32 MiB", "4 KiB" or "1000 bytes": a byte count for messages, in the
// largest binary unit that divides it.
std::string size_text(std::uint64_t bytes);

// Thrown by Transfer::run when its TransferControl stopped it: paused,
// cancelled, or holding a new speed limit that a new request must apply
// (libcurl takes a limit only before a transfer starts).
struct Interrupted {};

class Transfer {
public:
    // Receives each piece of the final response's body, in order. Called only
    // once the status is known to be below 400. May throw: the transfer is
    // aborted and run() rethrows the exception.
    using Sink = std::function<void(std::string_view piece)>;

    // `url` as written in the address list; it is encoded for the wire here.
    Transfer(const std::string& url, double timeout, Redirects redirects = Redirects::any);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Refuse bodies larger than this many bytes (NetError too_large).
    void limit_body(std::uint64_t max_bytes);

    // Also accept servers whose certificate is issued by this PEM
    // certificate: for tests that serve HTTPS from loopback with a
    // certificate of their own. The launcher never calls it.
    void trust_certificate_authority(const std::string& pem);

    // Ask for the body from this byte on (an HTTP range). The server may
    // answer with the whole body all the same; status() and content_range()
    // tell which.
    void request_from(std::uint64_t offset);

    // Ask for the bytes first..last (inclusive) only; as request_from, the
    // server may send everything instead.
    void set_range(std::uint64_t first, std::uint64_t last);

    // End the transfer (NetError too_slow) when the body arrives slower than
    // the floor over a whole window, however regularly bytes trickle in.
    void set_rate_floor(const RateFloor& floor);

    // End the transfer when the whole answer, connection included, has not
    // arrived within `whole` (0: no such limit). Unlike the idle time-out,
    // this also ends a body that trickles a byte now and then for ever.
    void set_deadline(std::chrono::milliseconds whole);

    // Take a connection the pool holds, and leave this one there after.
    void use_connections(const ConnectionPool& pool);

    // How much libcurl reads from the connection at once. The sink still
    // gets pieces of 16 KiB at most: libcurl splits what it read.
    void set_receive_buffer(std::size_t bytes);

    // Receive no faster than the control's speed limit, and stop (run()
    // throws Interrupted) as soon as it is paused or cancelled or, with
    // `restart_on_new_limit`, its limit changes. The control must outlive
    // the transfer.
    void set_control(const TransferControl& control, bool restart_on_new_limit);

    // Performs the request. Throws NetError for transport failures, an
    // idle time-out, a status of 400 or above and an oversized body, or
    // whatever the sink threw.
    void run(const Sink& sink);

    // The announced Content-Length of the final response, 0 when none.
    // Valid once the first piece has arrived, or after run().
    std::uint64_t announced_length() const;

    // The status of the final response (0 before one arrived).
    long status() const;

    // The Content-Range of the final response, if it had a valid one.
    const std::optional<ContentRange>& content_range() const { return _content_range; }

    // The Content-Type header of the final response, or "".
    std::string content_type() const;

    // host[:port] of the address, for messages and progress.
    const std::string& host() const { return _host; }

private:
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self);
    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int on_request_ready(void* self, char*, char*, int, int);

    [[noreturn]] void throw_failure(CURLcode code) const;
    bool stopped_by_control();
    void keep_to_limit();

    const CurlLibrary* _api = nullptr; // set before _curl
    CURL* _curl = nullptr;
    std::string _url;
    std::string _host;
    bool _keeps_https = false; // a refused redirect to http is a downgrade
    std::string _extra_authority;
    std::chrono::duration<double> _timeout;
    std::uint64_t _max_body = 0;            // 0: no limit
    std::chrono::milliseconds _deadline{0}; // 0: no limit
    std::chrono::steady_clock::time_point _started;
    std::uint64_t _received = 0;
    std::string _reason_phrase;
    std::optional<ContentRange> _content_range;
    std::string _range; // "N-" or "N-M" when a range is asked for
    char _error_buffer[CURL_ERROR_SIZE] = {};

    // Idle watch: armed once a connection is ready and the request goes out;
    // every arriving byte pushes the deadline back.
    bool _awaiting_data = false;
    std::chrono::steady_clock::time_point _last_activity;
    bool _idle_timed_out = false;

    // Rate floor: the body bytes at the start of the current window.
    RateFloor _floor{0, std::chrono::milliseconds(0)};
    std::chrono::steady_clock::time_point _window_start;
    std::uint64_t _window_received = 0;
    bool _too_slow = false;

    const TransferControl* _control = nullptr;
    bool _restart_on_new_limit = false;
    std::uint64_t _applied_limit = 0;
    bool _interrupted = false;
    // The body bytes and the time the speed limit counts from.
    std::uint64_t _paced_from = 0;
    std::chrono::steady_clock::time_point _paced_since;

    const Sink* _sink = nullptr;
    bool _status_checked = false;
    bool _status_failed = false;
    bool _body_too_large = false;
    std::exception_ptr _sink_error;
};

// The protocols a redirect from `url` may lead to under `redirects`, as
// libcurl's CURLOPT_REDIR_PROTOCOLS_STR takes them.
const char* redirect_protocols(std::string_view url, Redirects redirects);

// Whether a redirect from `url` under `redirects` may lead to https only.
bool keeps_https(std::string_view url, Redirects redirects);

// Runs `attempt(url)` for each address of the normalised list until one
// returns; a failure is remembered and, with no address left, rethrown as it
// was. `cleanup()` runs after every failed attempt. An empty list throws
// NetError no_addresses with `empty_message`.
template <class Attempt, class Cleanup>
auto first_success(const UrlList& urls, std::string_view empty_message, Attempt attempt,
                   Cleanup cleanup) {
    const UrlList list = unique_urls(urls);
    if (list.empty()) {
        throw NetError(NetError::Reason::no_addresses, std::string(empty_message));
    }
    std::exception_ptr last_error;
    for (const auto& url : list) {
        try {
            return attempt(url);
        } catch (...) {
            last_error = std::current_exception();
            cleanup();
        }
    }
    std::rethrow_exception(last_error);
}

} // namespace brenmoor::net::detail
