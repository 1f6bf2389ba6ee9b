#include "tests/support/http_server.h"

#include "shared/net/net.h"
#include "shared/platform/encoding.h"

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <variant>

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// libcurl is started up front for the whole test program rather than by the
// first fetch, so that a libcurl that cannot start fails every test at once.
// It is never cleaned up: a test that starts the launcher's worker leaves its
// detached branding download behind, which may still be inside libcurl while
// the process exits (the launcher itself ends with std::_Exit for the same
// reason).
[[maybe_unused]] const net::GlobalInit* const curl_for_tests = new net::GlobalInit;

// How long a stalled answer may hold a server thread at most, should a
// test forget to end: far beyond any time-out a test uses.
constexpr std::chrono::seconds STALL_LIMIT{60};

// -- self-signed certificate --------------------------------------------------

struct KeyFree {
    // Deleters that let unique_ptr free the key and certificate with OpenSSL's own functions on
    // every path out, including the throws from require.
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const noexcept { X509_free(cert); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

// Turns a failed OpenSSL step into an exception that names the step, e.g. "cannot make the test
// certificate: signature", and this leaves the HttpServer constructor as it is.
void require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("cannot make the test certificate: ") + what);
    }
}

// A certificate for 127.0.0.1 and localhost, valid now, issued by itself: a
// client that checks certificates refuses it for its issuer alone.
std::pair<CertPtr, KeyPtr> make_self_signed_certificate() {
    KeyPtr key(EVP_EC_gen("P-256"));
    require(key != nullptr, "key");
    CertPtr cert(X509_new());
    require(cert != nullptr, "certificate");
    // The value 2 means an X.509 v3 certificate, which the subjectAltName extension added below
    // needs.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Valid from one hour ago until 24 hours ahead, so a clock a little behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    require(X509_set_pubkey(cert.get(), key.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equals subject, and the certificate is signed with its own key below, which makes it
    // self-issued.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Uses the certificate as both issuer and subject, so the extension is built against itself.
    X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
    X509_EXTENSION* names =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    require(names != nullptr, "subject names");
    X509_add_ext(cert.get(), names, -1);
    // X509_add_ext stores its own copy, so this one is freed here.
    X509_EXTENSION_free(names);
    require(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");
    return {std::move(cert), std::move(key)};
}

std::string certificate_pem(X509* cert) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    require(bio && PEM_write_bio_X509(bio.get(), cert) == 1, "certificate PEM");
    char* data = nullptr;
    // The pointer refers to the BIO's buffer and is not NUL-terminated; it is copied with its size
    // before the BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

// The server, and with TLS the PEM of its certificate in `pem`.
std::unique_ptr<httplib::Server> make_server(bool tls, std::string& pem) {
    if (!tls) {
        return std::make_unique<httplib::Server>();
    }
    // SSLServer takes its own references to both.
    const auto [cert, key] = make_self_signed_certificate();
    pem = certificate_pem(cert.get());
    auto server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
    // is_valid is false when the TLS context could not take the certificate and key.
    require(server->is_valid(), "TLS context");
    return server;
}

} // namespace

// -- Reply --------------------------------------------------------------------

Reply Reply::ok(std::string body, std::string content_type) {
    Reply reply;
    reply.body = std::move(body);
    reply.content_type = std::move(content_type);
    return reply;
}

Reply Reply::status_only(int status) {
    Reply reply;
    reply.status = status;
    // A small text body such as "status 404\n" for a bare status answer.
    reply.body = "status " + std::to_string(status) + "\n";
    reply.content_type = "text/plain";
    return reply;
}

Reply Reply::redirect(std::string location, int status) {
    Reply reply;
    reply.status = status;
    // A redirect has a Location header and no body.
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

Reply Reply::no_answer() {
    Reply reply;
    // A silent reply makes answer_scripted hold the request and send nothing.
    reply.silent = true;
    return reply;
}

// The builders are rvalue-qualified so they chain on temporaries, e.g.
// Reply::ok(body).without_length().stall_after_bytes(10).
Reply Reply::without_length() && {
    chunked = true;
    return std::move(*this);
}

Reply Reply::stall_after_bytes(std::size_t bytes) && {
    stall_after = bytes;
    return std::move(*this);
}

Reply Reply::drop_after_bytes(std::size_t bytes) && {
    drop_after = bytes;
    return std::move(*this);
}

Reply Reply::without_ranges() && {
    ignore_ranges = true;
    return std::move(*this);
}

Reply Reply::with_range_from(std::size_t first) && {
    misplaced_range = first;
    return std::move(*this);
}

Reply Reply::trickle(std::size_t piece_bytes, std::chrono::milliseconds delay) && {
    // The piece size is at least 1 byte, so each write moves the offset forward.
    piece_size = std::max<std::size_t>(piece_bytes, 1);
    trickle_delay = delay;
    return std::move(*this);
}

Reply Reply::with_header(std::string name, std::string value) && {
    headers.emplace_back(std::move(name), std::move(value));
    return std::move(*this);
}

// -- HttpServer ---------------------------------------------------------------

struct HttpServer::State {
    // Holds the last request per path: count grows with each request, while headers and target are
    // overwritten.
    struct Seen {
        std::size_t count = 0;
        httplib::Headers headers;
        std::string target;
    };
    using Route = std::variant<Reply, Handler>;

    mutable std::mutex mutex;
    std::condition_variable stop_requested;
    // Set once by the destructor; pause() waiters watch it.
    bool stopping = false;
    std::map<std::string, Route> routes;
    std::optional<fs::path> folder;
    std::map<std::string, Seen> seen;
    std::map<std::string, std::size_t> sent; // body bytes of streamed answers

    // Waits for `delay`; false when the server stops meanwhile.
    bool pause(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex);
        // The predicate makes wait_for return true once stopping is set, so pause returns true
        // only when the whole delay passed; it returns false at once if already stopping.
        return !stop_requested.wait_for(lock, delay, [this] { return stopping; });
    }

    void answer(const httplib::Request& request, httplib::Response& response,
                const std::shared_ptr<State>& self);
    void answer_scripted(const httplib::Request& request, const Reply& reply,
                         httplib::Response& response, const std::shared_ptr<State>& self);
    void answer_from_folder(const fs::path& folder, const std::string& path,
                            httplib::Response& response);
};

void HttpServer::State::answer(const httplib::Request& request, httplib::Response& response,
                               const std::shared_ptr<State>& self) {
    // Route and folder are copied under the lock and answered after it is released, because
    // pause() takes the same mutex and a stall inside the lock could not wait.
    std::optional<Route> route;
    std::optional<fs::path> served;
    {
        const std::lock_guard lock(mutex);
        // operator[] creates the entry on first sight, so unrouted and 404 requests are counted
        // too.
        Seen& record = seen[request.path];
        ++record.count;
        record.headers = request.headers;
        record.target = request.target;
        if (auto found = routes.find(request.path); found != routes.end()) {
            route = found->second;
        }
        served = folder;
    }
    if (route) {
        if (auto* handler = std::get_if<Handler>(&*route)) {
            (*handler)(request, response);
        } else {
            answer_scripted(request, std::get<Reply>(*route), response, self);
        }
    } else if (served) {
        answer_from_folder(*served, request.path, response);
    } else {
        // With neither route nor folder, the answer is a plain 404.
        answer_scripted(request, Reply::status_only(404), response, self);
    }
}

void HttpServer::State::answer_scripted(const httplib::Request& request, const Reply& reply,
                                        httplib::Response& response,
                                        const std::shared_ptr<State>& self) {
    // The handler is held for up to STALL_LIMIT or until the server stops, and only then is a
    // status set.
    if (reply.silent) {
        // httplib sends nothing before the handler returns.
        self->pause(STALL_LIMIT);
        response.status = 503;
        return;
    }
    // Extra headers are set first, so they go out with redirects and error pages too.
    for (const auto& [name, value] : reply.headers) {
        response.set_header(name, value);
    }
    // An error page or redirect is never cut to a range, as on a real server.
    if (reply.ignore_ranges || reply.status != 200 ||
        (reply.misplaced_range && !request.ranges.empty())) {
        // httplib cuts the answer to the requested range after the handler
        // has run; without the parsed ranges it sends what the handler gave.
        const_cast<httplib::Request&>(request).ranges.clear();
    }
    // httplib answers a range request with 206 only when the handler leaves
    // the status to it; a 200 set here would go out with the cut body.
    if (reply.status != 200 || request.ranges.empty()) {
        response.status = reply.status;
    }
    if (reply.misplaced_range && response.status == 200 &&
        *reply.misplaced_range < reply.body.size() && request.has_header("Range")) {
        // Sends the body from `first` on, whatever range was asked: a 10-byte body with first 4
        // goes out as 6 bytes with "bytes 4-9/10".
        const std::size_t first = *reply.misplaced_range;
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                 std::to_string(reply.body.size() - 1) + "/" +
                                                 std::to_string(reply.body.size()));
        response.set_content(reply.body.substr(first), reply.content_type);
        return;
    }
    // Any of these needs a content provider instead of a fixed body.
    const bool streamed =
        reply.chunked || reply.stall_after || reply.drop_after || reply.trickle_delay.count() > 0;
    if (!streamed) {
        if (!reply.body.empty()) {
            response.set_content(reply.body, reply.content_type);
        }
        return;
    }
    auto body = std::make_shared<const std::string>(reply.body);
    // How many bytes go out before the stall, drop or end: a 100-byte body with drop_after 30
    // gives 30, and with stall_after 200 gives 100.
    const std::size_t sent_whole =
        std::min({reply.stall_after.value_or(body->size()), reply.drop_after.value_or(body->size()),
                  body->size()});
    const bool stalls = reply.stall_after.has_value();
    const bool drops = reply.drop_after.has_value();
    const auto delay = reply.trickle_delay;
    const std::size_t piece = reply.piece_size;
    // Writes the next piece; false ends the answer (a stall ends only when
    // the server stops, with the connection left unfinished).
    auto send_from = [self, body, sent_whole, stalls, drops, delay, piece,
                      path = request.path](std::size_t offset, httplib::DataSink& sink) {
        // At the limit a stall waits and then ends the answer, a drop ends it at once, and
        // otherwise the stream is marked done.
        if (offset >= sent_whole) {
            if (stalls) {
                self->pause(STALL_LIMIT);
                return false;
            }
            if (drops) {
                return false; // httplib closes the connection
            }
            sink.done();
            return true;
        }
        // The trickle delay comes before each piece, and stopping the server during the wait ends
        // the answer.
        if (delay.count() > 0 && !self->pause(delay)) {
            return false;
        }
        // The last piece is cut short: with piece 8, sent_whole 20 and offset 16, 4 bytes are
        // written.
        const std::size_t length = std::min(piece, sent_whole - offset);
        if (!sink.write(body->data() + offset, length)) {
            return false;
        }
        // Bytes are counted only after the sink accepted them.
        const std::lock_guard lock(self->mutex);
        self->sent[path] += length;
        return true;
    };
    if (reply.chunked) {
        // Chunked answers carry no Content-Length.
        response.set_chunked_content_provider(reply.content_type, send_from);
    } else {
        // Content-Length announces the full body even when a stall or drop sends less, so the
        // client sees a short body.
        response.set_content_provider(
            body->size(), reply.content_type,
            [send_from](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return send_from(offset, sink);
            });
    }
}

void HttpServer::State::answer_from_folder(const fs::path& folder, const std::string& path,
                                           httplib::Response& response) {
    // Strips the leading '/' and reads the rest as a UTF-8 path.
    const fs::path relative = platform::path_from_utf8(std::string_view(path).substr(1));
    // Rejects an empty path, any ".." part and any part with a root name, so the lookup stays
    // under the folder.
    const bool inside =
        !path.empty() && std::none_of(relative.begin(), relative.end(), [](const fs::path& part) {
            return part == ".." || part.has_root_name();
        });
    std::error_code error;
    const fs::path file = folder / relative;
    if (!inside || !fs::is_regular_file(file, error)) {
        response.status = 404;
        response.set_content("not found\n", "text/plain");
        return;
    }
    // The size becomes the announced Content-Length.
    const auto size = static_cast<std::size_t>(fs::file_size(file));
    // One stream is shared by all provider calls and is sought again on each call, since httplib
    // passes the offset.
    auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
    response.set_content_provider(
        size, "application/octet-stream",
        [stream](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // Reads at most 64 KiB per call; httplib calls again with the next offset for the
            // rest.
            std::vector<char> buffer(std::min<std::size_t>(length, 65536));
            stream->seekg(static_cast<std::streamoff>(offset));
            stream->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto got = static_cast<std::size_t>(stream->gcount());
            // A read of nothing, or a failed write, ends the answer.
            return got > 0 && sink.write(buffer.data(), got);
        });
}

HttpServer::HttpServer(Tls tls)
    : _state(std::make_shared<State>()),
      _server(make_server(tls == Tls::self_signed, _certificate)), _tls(tls == Tls::self_signed) {
    // Idle keep-alive connections close after 2 seconds.
    _server->set_keep_alive_timeout(2);
    _server->Get(".*",
                 [state = _state](const httplib::Request& request, httplib::Response& response) {
                     state->answer(request, response, state);
                 });
    // The OS picks a free port on the loopback address only.
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) {
        throw std::runtime_error("the test server cannot bind 127.0.0.1");
    }
    // The listener thread serves until stop().
    _listener = std::thread([server = _server.get()] { server->listen_after_bind(); });
    // stop() only reaches a server that runs, so do not hand it out earlier.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!_server->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
}

// Sets stopping and wakes the waiters before stop(), so stalled and trickling answers return
// instead of holding server threads until STALL_LIMIT; join then waits for the listener.
HttpServer::~HttpServer() {
    {
        const std::lock_guard lock(_state->mutex);
        _state->stopping = true;
    }
    _state->stop_requested.notify_all();
    _server->stop();
    _listener.join();
}

std::string HttpServer::host() const {
    return "127.0.0.1:" + std::to_string(_port);
}

std::string HttpServer::base_url() const {
    return (_tls ? "https://" : "http://") + host();
}

std::string HttpServer::url(std::string_view path) const {
    return base_url() + std::string(path);
}

void HttpServer::serve_folder(const std::filesystem::path& folder) {
    const std::lock_guard lock(_state->mutex);
    _state->folder = folder;
}

// Keyed by the exact request path without the query; a later call for the same path replaces the
// route.
void HttpServer::route(const std::string& path, Reply reply) {
    const std::lock_guard lock(_state->mutex);
    _state->routes.insert_or_assign(path, std::move(reply));
}

void HttpServer::route(const std::string& path, Handler handler) {
    const std::lock_guard lock(_state->mutex);
    _state->routes.insert_or_assign(path, std::move(handler));
}

// 0 for a path never requested.
std::size_t HttpServer::request_count(const std::string& path) const {
    const std::lock_guard lock(_state->mutex);
    const auto found = _state->seen.find(path);
    return found == _state->seen.end() ? 0 : found->second.count;
}

// Only streamed replies add to this; fixed bodies and handler answers leave it at 0.
std::size_t HttpServer::bytes_sent(const std::string& path) const {
    const std::lock_guard lock(_state->mutex);
    const auto found = _state->sent.find(path);
    return found == _state->sent.end() ? 0 : found->second;
}

// Looks only at the headers of the most recent request to that path.
std::optional<std::string> HttpServer::last_header(const std::string& path,
                                                   const std::string& name) const {
    const std::lock_guard lock(_state->mutex);
    const auto found = _state->seen.find(path);
    if (found == _state->seen.end()) {
        return std::nullopt;
    }
    const auto header = found->second.headers.find(name);
    if (header == found->second.headers.end()) {
        return std::nullopt;
    }
    return header->second;
}

// The target keeps the query string, unlike the path used as key.
std::optional<std::string> HttpServer::last_target(const std::string& path) const {
    const std::lock_guard lock(_state->mutex);
    const auto found = _state->seen.find(path);
    if (found == _state->seen.end()) {
        return std::nullopt;
    }
    return found->second.target;
}

} // namespace brenmoor::testing
