// What a download will not take: more bytes than the file can have, a body
// that trickles for ever, a file whose SHA-256 differs; and what a small
// request will not wait for.
#include "shared/net/net.h"
#include "tests/shared/net/download_bytes.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::net {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_bytes::md5_of;
using test_bytes::patterned;
using test_bytes::sha256_of;
using testing::HttpServer;
using testing::Reply;

class LimitTest : public ::testing::Test {
protected:
    fs::path dest() const { return temp / "Launcher-new.exe"; }

    // The error of a download that must fail; "" when it succeeded.
    std::string failure(const std::string& path, const DownloadOptions& options,
                        NetError::Reason expected_reason) {
        try {
            download_file({server.url(path)}, dest(), options);
        } catch (const NetError& error) {
            EXPECT_EQ(error.reason(), expected_reason) << error.what();
            EXPECT_FALSE(fs::exists(dest()));
            EXPECT_FALSE(fs::exists(temp / "Launcher-new.exe.part"));
            return error.what();
        }
        return "";
    }

    testing::TempDir temp;
    HttpServer server;
    const std::string body = patterned(50000);
};

TEST_F(LimitTest, ReadingStopsAtTheExpectedSizeOrTheCap) {
    // Each body is longer than allowed. The chunked ones announce nothing and
    // then go silent: only a download that stopped reading at the limit
    // fails before the 5-second time-out, with a size error.
    server.route("/announced", Reply::ok(body));
    server.route("/chunked", Reply::ok(body).without_length().stall_after_bytes(body.size()));
    const std::string host = server.host();

    DownloadOptions sized;
    sized.timeout = 5;
    sized.expect.size = 20000;
    DownloadOptions capped;
    capped.timeout = 5;
    capped.max_size = 20 * 1024;

    EXPECT_EQ(failure("/announced", sized, NetError::Reason::size_mismatch),
              "Size mismatch from " + host + ": expected 20000 bytes, got 50000");
    EXPECT_EQ(failure("/chunked", sized, NetError::Reason::size_mismatch),
              "Size mismatch from " + host + ": expected 20000 bytes, got more");
    for (const char* path : {"/announced", "/chunked"}) {
        EXPECT_EQ(failure(path, capped, NetError::Reason::too_large),
                  "The download from " + host + " is larger than 20 KiB")
            << path;
    }

    // Within the limits the file is taken; a shorter file than expected is
    // left to the digest to refuse, and without one to the size.
    DownloadOptions exact = sized;
    exact.expect.size = body.size();
    exact.max_size = body.size();
    download_file({server.url("/announced")}, dest(), exact);
    EXPECT_EQ(testing::read_file(dest()), body);
    fs::remove(dest());
    exact.expect.size = body.size() + 1;
    EXPECT_EQ(failure("/announced", exact, NetError::Reason::size_mismatch),
              "Size mismatch from " + host + ": expected 50001 bytes, got 50000");
    exact.expect.md5 = md5_of(body + "x");
    EXPECT_EQ(failure("/announced", exact, NetError::Reason::md5_mismatch),
              "MD5 mismatch from " + host + ": expected " + md5_of(body + "x") + ", got " +
                  md5_of(body));
}

TEST_F(LimitTest, Sha256IsCheckedBesideTheMd5) {
    server.route("/file", Reply::ok(body));
    DownloadOptions options;
    options.timeout = 5;
    options.expect.md5 = md5_of(body);
    options.expect.sha256 = sha256_of("another release");
    EXPECT_EQ(failure("/file", options, NetError::Reason::sha256_mismatch),
              "SHA-256 mismatch from " + server.host() + ": expected " +
                  sha256_of("another release") + ", got " + sha256_of(body));

    // Upper case digests match, as for the MD5.
    std::string upper = sha256_of(body);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    options.expect.sha256 = upper;
    download_file({server.url("/file")}, dest(), options);
    EXPECT_EQ(testing::read_file(dest()), body);
}

TEST_F(LimitTest, TrickleIsEndedWhileASteadySlowLinkFinishes) {
    // Scaled down: a floor of 1000 bytes a second over windows of 600 ms.
    DownloadOptions options;
    options.timeout = 5; // each pause is far inside the time-out
    options.rate_floor = {1000, 600ms};

    const std::string steady = patterned(6000);
    // 500 bytes every 100 ms: five times the floor.
    server.route("/steady", Reply::ok(steady).trickle(500, 100ms));
    options.expect.md5 = md5_of(steady);
    download_file({server.url("/steady")}, dest(), options);
    EXPECT_EQ(testing::read_file(dest()), steady);
    fs::remove(dest());

    // One byte every 200 ms, for as long as anyone listens.
    server.route("/trickle", Reply::ok(patterned(100000)).trickle(1, 200ms));
    options.expect.md5.reset();
    EXPECT_EQ(failure("/trickle", options, NetError::Reason::too_slow),
              "Less than 1000 bytes a second from " + server.host() + " for 0.6 seconds");
}

// A deadline bounds a small request's whole answer: a body that drips a
// byte every 100 ms never trips the idle time-out, but runs out of time;
// what arrives within the deadline, slowly or not, is taken.
TEST_F(LimitTest, AWholeAnswerDeadlineEndsADripThatNeverGoesIdle) {
    server.route("/drip", Reply::ok(patterned(1000)).trickle(1, 100ms));
    server.route("/slow-but-short", Reply::ok(patterned(5)).trickle(1, 100ms));
    server.route("/stalled", Reply::ok(patterned(10)).stall_after_bytes(2));

    const std::string limited = "No complete answer from " + server.host() + " within 1.5 seconds";
    struct Row {
        const char* path;
        std::chrono::milliseconds deadline;
        std::string error; // "" when the body is taken
    };
    const Row rows[] = {
        {"/drip", 1500ms, limited},
        {"/slow-but-short", 1500ms, ""},
        {"/slow-but-short", NO_DEADLINE, ""},
        // The idle time-out still comes first when it is the shorter limit.
        {"/stalled", 5000ms, "No data from " + server.host() + " for 1 seconds"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        try {
            const auto bytes = request_bytes({server.url(row.path)}, 1, Redirects::any,
                                             MAX_RESPONSE_BYTES, row.deadline);
            EXPECT_EQ(row.error, "") << "taken: " << bytes.bytes.size() << " bytes";
        } catch (const NetError& error) {
            EXPECT_EQ(error.what(), row.error);
            EXPECT_EQ(error.reason(), NetError::Reason::transport);
        }
    }
    // request_text takes the same deadline.
    EXPECT_THROW(request_text({server.url("/drip")}, 1, Redirects::any, 1500ms), NetError);
}

} // namespace
} // namespace brenmoor::net
