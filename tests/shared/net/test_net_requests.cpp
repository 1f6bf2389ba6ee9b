/*
 * Exercises the request side of the network layer against local test servers. request_text and
 * request_bytes walk a list of addresses in order: they skip ones without a scheme, move on after
 * HTTP errors, and report the listed address that answered. request_range returns a slice whether
 * or not the server honours ranges. Each test sets up replies on an HttpServer, makes the call,
 * and then checks what the server saw: request counts, headers, raw targets and client ports. The
 * TLS tests use a self-signed server to show that only a pool or transfer given its certificate
 * gets through, and that keep_https refuses a redirect down to plain HTTP.
 */
#include "shared/net/net.h"
#include "shared/net/transfer.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace brenmoor::net {
namespace {

using testing::HttpServer;
using testing::Reply;

// A port on which nothing listens: the server is stopped once it has one.
int closed_port() {
    // The temporary server is destroyed at the end of this statement, so the port it held is left
    // with no listener.
    return HttpServer().port();
}

// Returns the NetError the call throws. A call that returns normally is recorded as a test
// failure, and a transport error with an empty message is returned so the caller's checks can
// still run. Exceptions of other types are not caught.
template <class Call> NetError expect_net_error(Call call) {
    try {
        call();
    } catch (const NetError& error) {
        return error;
    }
    ADD_FAILURE() << "no NetError";
    return NetError(NetError::Reason::transport, "");
}

class RequestTest : public ::testing::Test {
protected:
    HttpServer server;
};

TEST_F(RequestTest, FallsBackToTheNextAddressAndReportsTheOneThatAnswered) {
    server.route("/missing.json", Reply::status_only(404));
    server.route("/broken.json", Reply::status_only(500));
    server.route("/launcher.json", Reply::ok("{\"a\": 1}", "application/json"));
    // The fourth address must never be asked, because the third answers and the walk stops there.
    const UrlList urls = {server.url("/missing.json"), server.url("/broken.json"),
                          server.url("/launcher.json"), server.url("/never.json")};

    const TextResponse response = request_text(urls, 5);

    EXPECT_EQ(response.text, "{\"a\": 1}");
    EXPECT_EQ(response.url, server.url("/launcher.json"));
    // A 404 and a 500 both count as a failed address, and each costs exactly one request.
    EXPECT_EQ(server.request_count("/missing.json"), 1u);
    EXPECT_EQ(server.request_count("/broken.json"), 1u);
    EXPECT_EQ(server.request_count("/never.json"), 0u);
    // The User-Agent header goes out on every attempt, failed ones included.
    EXPECT_EQ(server.last_header("/launcher.json", "User-Agent"), std::string(USER_AGENT));
    EXPECT_EQ(server.last_header("/missing.json", "User-Agent"), std::string(USER_AGENT));
}

// A relative value such as a branding "logo.png" is no address: it is
// skipped without a connection (libcurl would guess http:// and look the
// name up), and the next address answers.
TEST_F(RequestTest, AnAddressWithoutSchemeIsSkippedWithoutAConnection) {
    server.route("/logo.png", Reply::ok("png"));
    // Host and port are present but the scheme is not, so this string is what gets skipped.
    const std::string bare = "127.0.0.1:" + std::to_string(server.port()) + "/logo.png";

    const BytesResponse response = request_bytes({bare, server.url("/logo.png")}, 5);
    EXPECT_EQ(response.url, server.url("/logo.png"));
    EXPECT_EQ(server.request_count("/logo.png"), 1u); // the second address only

    // With no other address in the list, the skip itself is the error that is thrown, and the
    // server count stays at one.
    const NetError error = expect_net_error([&] { request_text({bare}, 5); });
    EXPECT_EQ(std::string(error.what()), "Not a web address: " + bare);
    EXPECT_EQ(server.request_count("/logo.png"), 1u);
}

TEST_F(RequestTest, RaisesTheLastAddressError) {
    server.route("/a", Reply::status_only(404));
    server.route("/b", Reply::status_only(500));

    // Both addresses fail, and only the error of the last one, the 500, reaches the caller; the
    // earlier 404 is not reported.
    const NetError error = expect_net_error([&] {
        request_bytes({server.url("/a"), server.url("/b")}, 5);
    });

    EXPECT_EQ(error.reason(), NetError::Reason::http_status);
    // The message joins the status code, its reason phrase and the host.
    EXPECT_STREQ(error.what(), ("HTTP 500 Internal Server Error from " + server.host()).c_str());
}

TEST_F(RequestTest, ErrorStatusWithoutBodyFails) {
    // The handler sets only the status, with no body and no content type.
    server.route("/empty-404",
                 HttpServer::Handler([](const auto&, auto& response) { response.status = 404; }));
    const NetError error = expect_net_error([&] { request_text({server.url("/empty-404")}, 5); });
    EXPECT_EQ(error.reason(), NetError::Reason::http_status);
}

TEST(RequestLists, EmptyListSaysNoUrls) {
    // Blank and whitespace-only entries count as no address at all, so both lists give the same
    // error from both calls.
    for (const UrlList& urls : {UrlList{}, UrlList{"", "  \t"}}) {
        const NetError text_error = expect_net_error([&] { request_text(urls); });
        EXPECT_EQ(text_error.reason(), NetError::Reason::no_addresses);
        EXPECT_STREQ(text_error.what(), "No download URLs provided");
        const NetError bytes_error = expect_net_error([&] { request_bytes(urls); });
        EXPECT_STREQ(bytes_error.what(), "No download URLs provided");
    }
}

TEST(RequestLists, UnreachableServerIsATransportError) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/x";
    // A refused connection is a transport error; its wording is left unchecked and only required
    // to be non-empty.
    const NetError error = expect_net_error([&] { request_text({url}, 5); });
    EXPECT_EQ(error.reason(), NetError::Reason::transport);
    EXPECT_FALSE(std::string(error.what()).empty());
}

TEST_F(RequestTest, FollowsRedirectsButReturnsTheListedAddress) {
    HttpServer other;
    other.route("/final.json", Reply::ok("[1]"));
    // One relative 301 on the same server, then a 307 to another server.
    server.route("/start.json", Reply::redirect("/middle.json", 301));
    server.route("/middle.json", Reply::redirect(other.url("/final.json"), 307));

    const TextResponse response = request_text({server.url("/start.json")}, 5);

    EXPECT_EQ(response.text, "[1]");
    EXPECT_EQ(response.url, server.url("/start.json"));
    // The User-Agent header is still sent after the redirect to another host.
    EXPECT_EQ(other.last_header("/final.json", "User-Agent"), std::string(USER_AGENT));
}

TEST_F(RequestTest, EncodesBlanksAndNonAsciiOnTheWire) {
    // The route is keyed by the unencoded path, while last_target records the raw request target.
    server.route("/news/Big Picture \xC3\xA9.png", Reply::ok("png"));

    const BytesResponse response = request_bytes({server.url("/news/Big Picture \xC3\xA9.png")}, 5);

    EXPECT_EQ(response.bytes, "png");
    EXPECT_EQ(response.url, server.url("/news/Big Picture \xC3\xA9.png"));
    // Each blank becomes %20 and each byte of the two-byte UTF-8 sequence is escaped on its own.
    EXPECT_EQ(server.last_target("/news/Big Picture \xC3\xA9.png"),
              "/news/Big%20Picture%20%C3%A9.png");
}

TEST_F(RequestTest, BytesComeBackUnchanged) {
    // The explicit length keeps the zero bytes, which the C-string constructor would cut at the
    // first NUL. The body also holds CR LF and 0xff, so any text handling would show.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\xff", 11);
    server.route("/logo.png", Reply::ok(bytes, "image/png").without_length());
    EXPECT_EQ(request_bytes({server.url("/logo.png")}, 5).bytes, bytes);
}

TEST_F(RequestTest, TextDeclaredLatin1IsConvertedToUtf8) {
    // A single 0xE9 byte declared Latin-1 must come back as its two-byte UTF-8 form. A text/plain
    // reply without a charset is passed through unchanged.
    server.route("/latin1.txt", Reply::ok("caf\xE9", "text/plain; charset=ISO-8859-1"));
    server.route("/utf8.txt", Reply::ok("caf\xC3\xA9", "text/plain"));
    EXPECT_EQ(request_text({server.url("/latin1.txt")}, 5).text, "caf\xC3\xA9");
    EXPECT_EQ(request_text({server.url("/utf8.txt")}, 5).text, "caf\xC3\xA9");
}

TEST_F(RequestTest, RefusesBodiesBeyondTheMemoryCap) {
    // One byte past the cap is refused, whether the length is announced or the body is chunked.
    // The message names the cap as 32 MiB.
    const std::string huge(MAX_RESPONSE_BYTES + 1, 'x');
    server.route("/announced.png", Reply::ok(huge));
    server.route("/chunked.png", Reply::ok(huge).without_length());
    for (const char* path : {"/announced.png", "/chunked.png"}) {
        const NetError error = expect_net_error([&] { request_bytes({server.url(path)}, 5); });
        EXPECT_EQ(error.reason(), NetError::Reason::too_large) << path;
        EXPECT_STREQ(error.what(),
                     ("The response from " + server.host() + " is larger than 32 MiB").c_str());
    }
}

TEST_F(RequestTest, StalledServerFailsAfterTheIdleTimeOut) {
    // One reply stalls after 100 of its 10000 bytes, and the other sends none of its body. Both
    // must end after the same 0.3-second idle time-out.
    server.route("/stall.json", Reply::ok(std::string(10000, 'x')).stall_after_bytes(100));
    server.route("/silent.json", Reply::ok("{}").stall_after_bytes(0).without_length());
    for (const char* path : {"/stall.json", "/silent.json"}) {
        const NetError error = expect_net_error([&] { request_text({server.url(path)}, 0.3); });
        EXPECT_STREQ(error.what(), ("No data from " + server.host() + " for 0.3 seconds").c_str());
    }
}

TEST_F(RequestTest, SlowButSteadyServerCompletesPastTheTimeOut) {
    // Eight pauses of 200 ms: the transfer takes longer than the time-out,
    // while each wait stays well inside it even on a busy machine.
    const std::string body(800, 'n');
    // Eight pieces at 200 ms take about 1.6 s in total against the 1.0 s time-out. This passes
    // only because the time-out measures idleness, not the whole transfer.
    server.route("/slow.json", Reply::ok(body).trickle(100, std::chrono::milliseconds(200)));
    EXPECT_EQ(request_text({server.url("/slow.json")}, 1.0).text, body);
}

// The client port of each request tells its connection apart: requests
// through one pool reuse a connection, requests without one do not.
TEST_F(RequestTest, RequestsThroughAPoolShareOneConnection) {
    std::mutex lock;
    std::vector<int> client_ports;
    // The handler runs on the server's threads, so the port list is guarded by the mutex.
    server.route("/chunk", [&](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard<std::mutex> guard(lock);
        client_ports.push_back(request.remote_port);
        response.set_content("piece", "application/octet-stream");
    });
    ConnectionPool pool;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(request_bytes({server.url("/chunk")}, REQUEST_TIMEOUT, Redirects::any,
                                MAX_RESPONSE_BYTES, NO_DEADLINE, &pool)
                      .bytes,
                  "piece");
    }
    // Without a pool, each of these two requests opens its own connection and gets a new client
    // port.
    request_bytes({server.url("/chunk")});
    request_bytes({server.url("/chunk")});
    // The assert stops the test before indexing if fewer than five requests arrived.
    ASSERT_EQ(client_ports.size(), 5u);
    EXPECT_EQ(client_ports[0], client_ports[1]);
    EXPECT_EQ(client_ports[0], client_ports[2]);
    EXPECT_NE(client_ports[3], client_ports[4]);
}

TEST_F(RequestTest, RangeComesFromServersThatHonourRangesAndFromThoseThatDoNot) {
    testing::TempDir folder;
    std::string body;
    // The letters cycle through 23 values, so neighbouring offsets hold different bytes and a
    // slice shifted by even one byte fails the comparison.
    for (int i = 0; i < 300000; ++i) {
        body += static_cast<char>('a' + i % 23);
    }
    testing::write_file(folder / "big.zip", body);
    // The folder copy of big.zip answers Range requests, while /whole.zip always sends the whole
    // body.
    server.serve_folder(folder.path());
    // Chunked, without a length: the server can only send the whole body.
    server.route("/whole.zip", Reply::ok(body).without_length());
    struct Case {
        std::uint64_t first;
        std::uint64_t length;
    };
    // The cases cover the first 100 bytes, the last 100 (299900 + 100 = 300000), a middle span, a
    // span ending exactly at the end, and an empty request at offset 0.
    const Case cases[] = {{0, 100}, {299900, 100}, {123456, 70000}, {299950, 50}, {0, 0}};
    for (const std::string path : {"/big.zip", "/whole.zip"}) {
        for (const Case& c : cases) {
            const RangeResponse response = request_range(server.url(path), c.first, c.length, 5);
            // The total is the full 300000 bytes even for the empty case and for the server that
            // ignores ranges.
            EXPECT_EQ(response.total, body.size()) << path << " " << c.first;
            EXPECT_EQ(response.bytes, body.substr(c.first, c.length)) << path << " " << c.first;
        }
    }
    // Only the bytes asked for travel when the server honours ranges.
    EXPECT_EQ(request_range(server.url("/big.zip"), 10, 5, 5).bytes, body.substr(10, 5));
    // The Range header is inclusive: offset 10 with length 5 ends at 10 + 5 - 1 = 14.
    EXPECT_EQ(server.last_header("/big.zip", "Range"), "bytes=10-14");
}

TEST_F(RequestTest, RangeOfAMissingFileFailsWithItsStatus) {
    server.route("/gone.zip", Reply::status_only(404));
    const NetError error =
        expect_net_error([&] { request_range(server.url("/gone.zip"), 0, 10, 5); });
    // A 404 on a range request is reported as its HTTP status, like any other request.
    EXPECT_EQ(error.reason(), NetError::Reason::http_status);
}

TEST(RequestTls, SelfSignedCertificateIsRefused) {
    HttpServer secure(HttpServer::Tls::self_signed);
    secure.route("/launcher.json", Reply::ok("{}"));

    const NetError error =
        expect_net_error([&] { request_text({secure.url("/launcher.json")}, 5); });

    // The untrusted certificate ends the connection before any request reaches the handler, which
    // the zero count confirms.
    EXPECT_EQ(error.reason(), NetError::Reason::transport);
    EXPECT_NE(std::string(error.what()).find("certificate"), std::string::npos) << error.what();
    EXPECT_EQ(secure.request_count("/launcher.json"), 0u);
}

// An authority handed to a pool is trusted by every request through it, and
// by no other.
TEST(RequestTls, APoolTrustsOnlyTheAuthorityItWasGiven) {
    HttpServer secure(HttpServer::Tls::self_signed);
    secure.route("/chunk", Reply::ok("piece"));
    const auto fetch = [&](ConnectionPool* pool) {
        return request_bytes({secure.url("/chunk")}, 5, Redirects::keep_https, MAX_RESPONSE_BYTES,
                             NO_DEADLINE, pool)
            .bytes;
    };

    // Only this pool is given the server's certificate, and both fetches through it succeed.
    ConnectionPool trusting(secure.certificate_pem());
    EXPECT_EQ(fetch(&trusting), "piece");
    EXPECT_EQ(fetch(&trusting), "piece");
    ConnectionPool plain;
    // A pool without the certificate and no pool at all both refuse the connection.
    for (ConnectionPool* pool : {&plain, static_cast<ConnectionPool*>(nullptr)}) {
        const NetError error = expect_net_error([&] { fetch(pool); });
        EXPECT_NE(std::string(error.what()).find("certificate"), std::string::npos) << error.what();
    }
    // The count of two comes from the trusting pool alone; the refused attempts never reached the
    // handler.
    EXPECT_EQ(secure.request_count("/chunk"), 2u);
}

// A launcher that checks signatures asked for HTTPS and stays on it: a
// redirect down to plain HTTP is refused, one within HTTPS is followed.
TEST(RequestTls, ARedirectFromHttpsDownToHttpIsRefusedWhenHttpsIsKept) {
    HttpServer plain;
    plain.route("/launcher.json", Reply::ok("over plain http"));
    HttpServer secure(HttpServer::Tls::self_signed);
    secure.route("/launcher.json", Reply::redirect(plain.url("/launcher.json")));
    secure.route("/moved.json", Reply::redirect("/final.json", 301));
    secure.route("/final.json", Reply::ok("over https"));
    // The test's certificate is trusted here only, so the redirect is reached.
    const auto fetch = [&](const std::string& path, Redirects redirects) {
        // The Transfer is used directly so that the certificate is trusted for this one transfer.
        // run hands each received piece to the callback, which appends it.
        detail::Transfer transfer(secure.url(path), 5, redirects);
        transfer.trust_certificate_authority(secure.certificate_pem());
        std::string body;
        transfer.run([&](std::string_view piece) { body.append(piece); });
        return body;
    };

    // With Redirects::any, the HTTPS address may hand over to plain HTTP.
    EXPECT_EQ(fetch("/launcher.json", Redirects::any), "over plain http") << "unchanged by default";
    const NetError error =
        expect_net_error([&] { fetch("/launcher.json", Redirects::keep_https); });
    EXPECT_EQ(error.reason(), NetError::Reason::downgrade);
    EXPECT_EQ(std::string(error.what()), secure.host() + " redirected to a plain HTTP address; "
                                                         "refused, as the launcher only follows "
                                                         "HTTPS to HTTPS");
    // The one request comes from the Redirects::any fetch; the keep_https fetch was refused before
    // it reached the plain server.
    EXPECT_EQ(plain.request_count("/launcher.json"), 1u) << "reached only without the rule";
    EXPECT_EQ(fetch("/moved.json", Redirects::keep_https), "over https");
    EXPECT_STREQ(detail::redirect_protocols("http://127.0.0.1/", Redirects::keep_https),
                 "http,https")
        << "a plain address has no HTTPS to keep";
}

} // namespace
} // namespace brenmoor::net
