#pragma once

// A real HTTP(S) server on 127.0.0.1 for the tests of everything that
// fetches: the net module, the launcher's workers, the news and the
// publisher's output. Built on cpp-httplib.
//
//     testing::HttpServer server;                    // listening already
//     server.serve_folder(temp.path());              // GET /x reads temp/x
//     server.route("/gone.zip", Reply::status_only(404));
//     server.route("/old.zip", Reply::redirect("/new.zip"));
//     server.route("/big.zip", Reply::ok(bytes).without_length().stall_after_bytes(4096));
//     server.route("/cut.zip", Reply::ok(bytes).drop_after_bytes(4096));
//     server.route("/void.json", Reply::no_answer());
//     net::download_file({server.url("/gone.zip"), server.url("/big.zip")}, ...);
//     EXPECT_EQ(server.request_count("/gone.zip"), 1);
//
// Every server binds an ephemeral port, so tests running in parallel never
// collide. Scripted routes win over the served folder; a path that is
// neither answers 404. Range requests are honoured (206) unless a reply says
// otherwise. Paths are compared after percent-decoding, so a route
// "/Big Patch.zip" answers a request for "/Big%20Patch.zip".
//
// With Tls::self_signed the server speaks HTTPS with a certificate made
// when the server starts (for 127.0.0.1 and localhost, signed by itself), so
// a client that verifies certificates must refuse it.
//
// Linking this library also initialises libcurl once for the test program,
// as net::global_init() requires.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <httplib.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace brenmoor::testing {

// A scripted answer. The builders chain: Reply::ok(body).without_length().
struct Reply {
    int status = 200;
    std::string body;
    std::string content_type = "application/octet-stream";
    std::vector<std::pair<std::string, std::string>> headers;
    // Send the body chunked, with no Content-Length header.
    bool chunked = false;
    // Send only this many bytes of the body (the announced length stays the
    // whole body's), then keep the connection open and silent until the
    // server stops.
    std::optional<std::size_t> stall_after;
    // Send only this many bytes of the body (the announced length stays the
    // whole body's), then close the connection: a link that drops.
    std::optional<std::size_t> drop_after;
    // Answer every request with the whole body, as a server without range
    // support does.
    bool ignore_ranges = false;
    // Answer a range request with a range that starts at this byte,
    // whatever was asked.
    std::optional<std::size_t> misplaced_range;
    // Send nothing at all, not even the status line, until the server
    // stops: a server that takes the request and never answers.
    bool silent = false;
    // Send the body in pieces of `piece_size`, pausing this long before each.
    std::chrono::milliseconds trickle_delay{0};
    std::size_t piece_size = 65536;

    static Reply ok(std::string body, std::string content_type = "application/octet-stream");
    // An error status with a short text body.
    static Reply status_only(int status);
    // A redirect to `location` (a path on this server or a whole address).
    static Reply redirect(std::string location, int status = 302);
    // No answer at all (see `silent`).
    static Reply no_answer();

    Reply without_length() &&;
    Reply stall_after_bytes(std::size_t bytes) &&;
    Reply drop_after_bytes(std::size_t bytes) &&;
    Reply without_ranges() &&;
    Reply with_range_from(std::size_t first) &&;
    Reply trickle(std::size_t piece_bytes, std::chrono::milliseconds delay) &&;
    Reply with_header(std::string name, std::string value) &&;
};

class HttpServer {
public:
    enum class Tls { off, self_signed };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Starts listening on 127.0.0.1 at a free port before returning.
    explicit HttpServer(Tls tls = Tls::off);
    // Releases stalled and trickling answers, then stops.
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return _port; }
    // "127.0.0.1:PORT", as the net module names the host in messages.
    std::string host() const;
    // "http://127.0.0.1:PORT" (https with TLS), no trailing slash.
    std::string base_url() const;
    // base_url() followed by `path`, which starts with "/".
    std::string url(std::string_view path) const;
    // With Tls::self_signed, the server's certificate as PEM (a client that
    // trusts it can talk to the server); "" otherwise.
    const std::string& certificate_pem() const { return _certificate; }

    // Answers GETs of unrouted paths from this folder (no listings, nothing
    // outside it).
    void serve_folder(const std::filesystem::path& folder);
    // Answers GETs of `path` (decoded, query left out) with the reply, or
    // through the handler; a later route for the same path replaces it.
    void route(const std::string& path, Reply reply);
    void route(const std::string& path, Handler handler);

    // How many requests arrived for the path (answered or not).
    std::size_t request_count(const std::string& path) const;
    // Body bytes handed to the connection for the path's streamed answers
    // (trickling, stalling, dropping or chunked), over all its requests.
    std::size_t bytes_sent(const std::string& path) const;
    // A header of the latest request for the path, if it had one.
    std::optional<std::string> last_header(const std::string& path, const std::string& name) const;
    // The request target of the latest request for the path, exactly as the
    // client sent it (still percent-encoded).
    std::optional<std::string> last_target(const std::string& path) const;

private:
    struct State;

    std::shared_ptr<State> _state;
    std::string _certificate; // before _server, which fills it
    std::unique_ptr<httplib::Server> _server;
    std::thread _listener;
    int _port = 0;
    bool _tls = false;
};

} // namespace brenmoor::testing
