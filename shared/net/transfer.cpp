// One GET request over libcurl: the request rules every fetch shares
// (User-Agent, redirects, TLS verification, time-outs) and readable errors.
#include "shared/net/transfer.h"

#include "shared/net/curl_library.h"
#include "shared/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <thread>
#include <utility>

namespace brenmoor::net {
namespace {

// The idle watch runs in libcurl's progress callback, which libcurl calls at
// least about once a second while a transfer waits: a stall is noticed within
// a second of the time-out.
using Clock = std::chrono::steady_clock;

std::string seconds_text(double seconds) {
    std::ostringstream out;
    out << seconds;
    return out.str();
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<std::uint64_t> parse_number(std::string_view digits) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

namespace detail {

bool keeps_https(std::string_view url, Redirects redirects) {
    return redirects == Redirects::keep_https && text::starts_with_ignoring_case(url, "https:");
}

const char* redirect_protocols(std::string_view url, Redirects redirects) {
    return keeps_https(url, redirects) ? "https" : "http,https";
}

} // namespace detail

void global_init() {
    detail::curl_library();
}

GlobalInit::GlobalInit() {
    global_init();
}

GlobalInit::~GlobalInit() {
    detail::curl_library().global_cleanup();
}

ConnectionPool::ConnectionPool(std::string trusted_authority)
    : _trusted_authority(std::move(trusted_authority)) {
    const detail::CurlLibrary& api = detail::curl_library();
    CURLSH* share = api.share_init();
    if (share == nullptr) {
        throw NetError(NetError::Reason::transport, "Cannot start an HTTP request");
    }
    // Name lookups and TLS sessions are kept too: a pool's requests mostly
    // go to the same few hosts.
    api.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    api.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    api.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    _share = share;
}

ConnectionPool::~ConnectionPool() {
    detail::curl_library().share_cleanup(static_cast<CURLSH*>(_share));
}

namespace detail {

std::optional<ContentRange> parse_content_range(std::string_view value) {
    value = trimmed(value);
    const auto space = value.find(' ');
    if (space == std::string_view::npos || !text::iequals(value.substr(0, space), "bytes")) {
        return std::nullopt;
    }
    value = trimmed(value.substr(space + 1));
    const auto dash = value.find('-');
    const auto slash = value.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) {
        return std::nullopt;
    }
    const auto first = parse_number(trimmed(value.substr(0, dash)));
    const auto last = parse_number(trimmed(value.substr(dash + 1, slash - dash - 1)));
    if (!first || !last || *last < *first) {
        return std::nullopt;
    }
    ContentRange range{*first, *last, std::nullopt};
    const std::string_view complete = trimmed(value.substr(slash + 1));
    if (complete != "*") {
        range.complete = parse_number(complete);
        if (!range.complete || *range.complete <= *last) {
            return std::nullopt;
        }
    }
    return range;
}

std::string size_text(std::uint64_t bytes) {
    constexpr std::uint64_t KIB = 1024;
    constexpr std::uint64_t MIB = 1024 * KIB;
    if (bytes != 0 && bytes % MIB == 0) {
        return std::to_string(bytes / MIB) + " MiB";
    }
    if (bytes != 0 && bytes % KIB == 0) {
        return std::to_string(bytes / KIB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

Transfer::Transfer(const std::string& url, double timeout, Redirects redirects)
    : _curl(nullptr), _url(encode_request_url(url)), _host(url_host(url)),
      _keeps_https(keeps_https(url, redirects)), _timeout(std::max(timeout, 0.001)) {
    // libcurl would take a bare "logo.png" for http://logo.png/ and look the
    // name up; such an address goes no further than this.
    if (!is_web_address(url)) {
        throw NetError(NetError::Reason::transport, "Not a web address: " + url);
    }
    _api = &curl_library();
    _curl = _api->easy_init();
    if (_curl == nullptr) {
        throw NetError(NetError::Reason::transport, "Cannot start an HTTP request");
    }
    const auto connect_ms = static_cast<long>(std::ceil(_timeout.count() * 1000.0));

    _api->easy_setopt(_curl, CURLOPT_URL, _url.c_str());
    // USER_AGENT views a string literal, so it ends in a NUL and outlives
    // every thread: no copy that static destruction could free under a
    // detached download still starting at exit.
    _api->easy_setopt(_curl, CURLOPT_USERAGENT, USER_AGENT.data());
    _api->easy_setopt(_curl, CURLOPT_ERRORBUFFER, _error_buffer);
    _api->easy_setopt(_curl, CURLOPT_NOSIGNAL, 1L); // several threads fetch at once
    // Only the web's own protocols, also after a redirect: an address taken
    // from a downloaded document must not reach local files or other services.
    _api->easy_setopt(_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    _api->easy_setopt(_curl, CURLOPT_REDIR_PROTOCOLS_STR, redirect_protocols(url, redirects));
    // The HTTP version is left to libcurl: HTTP/2 when an HTTPS server offers
    // it (ALPN), where the many small requests of an update by chunks cost
    // fewer bytes each in headers and framing; HTTP/1.1 otherwise. Header
    // names arrive in lower case over HTTP/2 and are compared ignoring case.
    _api->easy_setopt(_curl, CURLOPT_FOLLOWLOCATION, 1L);
    _api->easy_setopt(_curl, CURLOPT_MAXREDIRS, 20L);
    // Certificates are always verified; there is deliberately no switch.
    _api->easy_setopt(_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    _api->easy_setopt(_curl, CURLOPT_SSL_VERIFYHOST, 2L);
#ifdef _WIN32
    // The usual public authorities are those of the Windows certificate store.
    _api->easy_setopt(_curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
#endif
    // The connection phase (resolution, TCP, TLS) has its own limit; after
    // that the idle watch limits each wait for data. libcurl's own low-speed
    // check is not used: it averages over five seconds, so a stall right
    // after a fast start would go unnoticed for that long.
    _api->easy_setopt(_curl, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
    _api->easy_setopt(_curl, CURLOPT_PREREQFUNCTION, &Transfer::on_request_ready);
    _api->easy_setopt(_curl, CURLOPT_PREREQDATA, this);
    _api->easy_setopt(_curl, CURLOPT_NOPROGRESS, 0L);
    _api->easy_setopt(_curl, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    _api->easy_setopt(_curl, CURLOPT_XFERINFODATA, this);
    _api->easy_setopt(_curl, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
    _api->easy_setopt(_curl, CURLOPT_HEADERDATA, this);
    _api->easy_setopt(_curl, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
    _api->easy_setopt(_curl, CURLOPT_WRITEDATA, this);
}

Transfer::~Transfer() {
    _api->easy_cleanup(_curl);
}

void Transfer::limit_body(std::uint64_t max_bytes) {
    _max_body = max_bytes;
    // Refuses an announced length up front; on_body enforces it for bodies
    // that announce none.
    _api->easy_setopt(_curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
}

void Transfer::trust_certificate_authority(const std::string& pem) {
    _extra_authority = pem; // libcurl copies the blob; kept for the object's lifetime anyway
    curl_blob blob{_extra_authority.data(), _extra_authority.size(), CURL_BLOB_COPY};
    _api->easy_setopt(_curl, CURLOPT_CAINFO_BLOB, &blob);
}

void Transfer::request_from(std::uint64_t offset) {
    _range = std::to_string(offset) + "-";
    _api->easy_setopt(_curl, CURLOPT_RANGE, _range.c_str());
}

void Transfer::set_rate_floor(const RateFloor& floor) {
    _floor = floor;
}

void Transfer::set_range(std::uint64_t first, std::uint64_t last) {
    _range = std::to_string(first) + "-" + std::to_string(last);
    _api->easy_setopt(_curl, CURLOPT_RANGE, _range.c_str());
}

void Transfer::set_deadline(std::chrono::milliseconds whole) {
    _deadline = std::max(whole, std::chrono::milliseconds(0));
    _api->easy_setopt(_curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_deadline.count()));
}

void Transfer::use_connections(const ConnectionPool& pool) {
    _api->easy_setopt(_curl, CURLOPT_SHARE, static_cast<CURLSH*>(pool.handle()));
}

void Transfer::set_receive_buffer(std::size_t bytes) {
    _api->easy_setopt(_curl, CURLOPT_BUFFERSIZE, static_cast<long>(bytes));
}

void Transfer::set_control(const TransferControl& control, bool restart_on_new_limit) {
    _control = &control;
    _restart_on_new_limit = restart_on_new_limit;
    _applied_limit = control.speed_limit();
    _api->easy_setopt(_curl, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(_applied_limit));
}

bool Transfer::stopped_by_control() {
    if (_control == nullptr) {
        return false;
    }
    _interrupted = _control->paused() || _control->cancelled() ||
                   (_restart_on_new_limit && _control->speed_limit() != _applied_limit);
    return _interrupted;
}

// libcurl's own limit reads on for as long as the socket holds data, so
// whatever piled up in its buffer during a wait comes in one burst; the body
// is held back here as well, by the average since the request went out. The
// wait is cut short when the player pauses, cancels or sets a new limit.
void Transfer::keep_to_limit() {
    if (_control == nullptr || _applied_limit == 0) {
        return;
    }
    const auto due =
        _paced_since +
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
            static_cast<double>(_received - _paced_from) / static_cast<double>(_applied_limit)));
    constexpr auto STEP = std::chrono::milliseconds(50);
    for (auto now = Clock::now(); now < due && !stopped_by_control(); now = Clock::now()) {
        std::this_thread::sleep_for(std::min<Clock::duration>(due - now, STEP));
    }
    _last_activity = Clock::now(); // held back here, not idle
}

void Transfer::run(const Sink& sink) {
    _sink = &sink;
    _started = Clock::now();
    const CURLcode code = _api->easy_perform(_curl);
    _sink = nullptr;
    if (_sink_error) {
        std::rethrow_exception(_sink_error);
    }
    if (_interrupted) {
        throw Interrupted{};
    }
    if (_status_failed) {
        throw_failure(CURLE_HTTP_RETURNED_ERROR);
    }
    if (_body_too_large) {
        throw_failure(CURLE_FILESIZE_EXCEEDED);
    }
    if (_idle_timed_out) {
        throw_failure(CURLE_OPERATION_TIMEDOUT);
    }
    if (_too_slow) {
        throw NetError(NetError::Reason::too_slow,
                       "Less than " + size_text(_floor.bytes_per_second) + " a second from " +
                           _host + " for " +
                           seconds_text(std::chrono::duration<double>(_floor.window).count()) +
                           " seconds");
    }
    if (code != CURLE_OK) {
        throw_failure(code);
    }
    if (status() >= 400) { // an error page without a body
        throw_failure(CURLE_HTTP_RETURNED_ERROR);
    }
}

std::uint64_t Transfer::announced_length() const {
    curl_off_t length = -1;
    _api->easy_getinfo(_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return length > 0 ? static_cast<std::uint64_t>(length) : 0;
}

std::string Transfer::content_type() const {
    char* type = nullptr;
    _api->easy_getinfo(_curl, CURLINFO_CONTENT_TYPE, &type);
    return type == nullptr ? std::string() : std::string(type);
}

long Transfer::status() const {
    long code = 0;
    _api->easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

void Transfer::throw_failure(CURLcode code) const {
    using Reason = NetError::Reason;
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        std::string line = "HTTP " + std::to_string(status());
        if (!_reason_phrase.empty()) {
            line += " " + _reason_phrase;
        }
        throw NetError(Reason::http_status, line + " from " + _host);
    }
    if (code == CURLE_FILESIZE_EXCEEDED) {
        throw NetError(Reason::too_large,
                       "The response from " + _host + " is larger than " + size_text(_max_body));
    }
    if (_idle_timed_out) {
        throw NetError(Reason::transport, "No data from " + _host + " for " +
                                              seconds_text(_timeout.count()) + " seconds");
    }
    // The connection phase's own limit ends with the same code; only a
    // transfer that ran the whole deadline was cut off by it.
    if (code == CURLE_OPERATION_TIMEDOUT && _deadline.count() > 0 &&
        Clock::now() - _started >= _deadline) {
        throw NetError(Reason::transport,
                       "No complete answer from " + _host + " within " +
                           seconds_text(std::chrono::duration<double>(_deadline).count()) +
                           " seconds");
    }
    if (code == CURLE_UNSUPPORTED_PROTOCOL && _keeps_https) {
        throw NetError(Reason::downgrade,
                       _host + " redirected to a plain HTTP address; refused, as the launcher "
                               "only follows HTTPS to HTTPS");
    }
    std::string message = _error_buffer[0] != '\0' ? _error_buffer : _api->easy_strerror(code);
    throw NetError(Reason::transport, message);
}

std::size_t Transfer::on_header(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::string_view line(data, size * count);
    transfer._last_activity = Clock::now();
    if (line.starts_with("HTTP/")) {
        // "HTTP/1.1 404 Not Found": keep the phrase for the error text
        // (HTTP/2's "HTTP/2 404" has none). A redirect's status line is
        // replaced by the next one.
        std::string_view rest = line.substr(std::min(line.find(' '), line.size()));
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        rest.remove_prefix(std::min(rest.find(' '), rest.size()));
        const auto first = rest.find_first_not_of(" \r\n");
        const auto last = rest.find_last_not_of(" \r\n");
        transfer._reason_phrase = first == std::string_view::npos
                                      ? std::string()
                                      : std::string(rest.substr(first, last - first + 1));
        transfer._content_range.reset();
    } else if (const auto colon = line.find(':');
               colon != std::string_view::npos &&
               text::iequals(line.substr(0, colon), "Content-Range")) {
        transfer._content_range = parse_content_range(line.substr(colon + 1));
    }
    return size * count;
}

std::size_t Transfer::on_body(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t length = size * count;
    transfer._last_activity = Clock::now();
    if (length == 0) {
        return 0;
    }
    // Bodies of followed redirects never arrive here, so the first piece
    // belongs to the final response and its status decides.
    if (!transfer._status_checked) {
        transfer._status_checked = true;
        if (transfer.status() >= 400) {
            transfer._status_failed = true;
            return 0; // aborts the transfer
        }
    }
    if (transfer.stopped_by_control()) {
        return 0; // the bytes of this piece are asked for again on resuming
    }
    transfer._received += length;
    if (transfer._max_body != 0 && transfer._received > transfer._max_body) {
        transfer._body_too_large = true;
        return 0;
    }
    try {
        (*transfer._sink)(std::string_view(data, length));
    } catch (...) {
        transfer._sink_error = std::current_exception();
        return 0;
    }
    transfer.keep_to_limit();
    return length;
}

int Transfer::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(self);
    if (transfer.stopped_by_control()) {
        return 1; // aborts the transfer
    }
    if (!transfer._awaiting_data) {
        return 0;
    }
    const auto now = Clock::now();
    if (now - transfer._last_activity > transfer._timeout) {
        transfer._idle_timed_out = true;
        return 1; // aborts the transfer
    }
    // Consecutive windows rather than a sliding one: a trickle is ended
    // within two windows, and a link that is merely slow never comes near.
    const auto window = transfer._floor.window;
    if (window.count() > 0 && now - transfer._window_start >= window) {
        const double seconds = std::chrono::duration<double>(now - transfer._window_start).count();
        const auto received = static_cast<double>(transfer._received - transfer._window_received);
        if (received < static_cast<double>(transfer._floor.bytes_per_second) * seconds) {
            transfer._too_slow = true;
            return 1;
        }
        transfer._window_start = now;
        transfer._window_received = transfer._received;
    }
    return 0;
}

int Transfer::on_request_ready(void* self, char*, char*, int, int) {
    auto& transfer = *static_cast<Transfer*>(self);
    transfer._awaiting_data = true;
    transfer._last_activity = Clock::now();
    transfer._window_start = transfer._last_activity;
    transfer._window_received = transfer._received;
    transfer._paced_since = transfer._last_activity;
    transfer._paced_from = transfer._received;
    return CURL_PREREQFUNC_OK;
}

} // namespace detail
} // namespace brenmoor::net
