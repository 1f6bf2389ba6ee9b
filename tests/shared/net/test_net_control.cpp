// The player's hold on a download: pause and resume, cancel, and the speed
// limit, against a loopback server that sends the body in paced pieces.
#include "shared/net/net.h"
#include "shared/net/rate_pace.h"
#include "tests/shared/net/download_bytes.h"
#include "tests/support/eventually.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace brenmoor::net {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_bytes::md5_of;
using test_bytes::patterned;
using testing::eventually;
using testing::HttpServer;
using testing::Reply;

constexpr std::size_t SIZE = 600000;
constexpr std::size_t PIECE = 8192;
// What the server may have written into the connection before the client
// closed it: bytes in flight are sent again after a resume, nothing more.
constexpr std::size_t IN_FLIGHT = 4 * PIECE;

class ControlTest : public ::testing::Test {
protected:
    ControlTest() {
        server.route("/Patch-J.zip", Reply::ok(good).trickle(PIECE, 2ms));
        spare.route("/Patch-J.zip", Reply::ok(good));
    }

    // A verified download with a partial file kept, obeying `control`; the
    // progress callback runs `on_progress` with the bytes written so far.
    DownloadOptions options(std::function<void(std::uint64_t)> on_progress = {}) {
        DownloadOptions options;
        options.expect.md5 = md5_of(good);
        options.timeout = 5;
        options.partial = part();
        options.keep_partial = true;
        options.control = control;
        options.progress = [on_progress](std::uint64_t done, std::uint64_t, const std::string&) {
            if (on_progress) {
                on_progress(done);
            }
        };
        return options;
    }

    std::string download(const DownloadOptions& options) {
        return download_file({server.url("/Patch-J.zip"), spare.url("/Patch-J.zip")}, dest(),
                             options);
    }

    fs::path dest() const { return temp / "Patch-J.zip"; }
    fs::path part() const { return temp / "kept" / "Patch-J.zip.part"; }

    testing::TempDir temp;
    HttpServer server;
    HttpServer spare; // an address the player's word must never move on to
    const std::string good = patterned(SIZE);
    std::shared_ptr<TransferControl> control = std::make_shared<TransferControl>();
};

TEST_F(ControlTest, PauseStopsAtOnceAndResumeFetchesOnlyTheRest) {
    std::atomic<std::uint64_t> paused_at{0};
    std::atomic<int> reports_while_paused{0};
    auto running = std::async(std::launch::async, [&] {
        return download(options([&](std::uint64_t done) {
            if (control->paused()) {
                ++reports_while_paused;
            } else if (done >= SIZE / 3 && paused_at == 0) {
                paused_at = done;
                control->pause();
            }
        }));
    });

    ASSERT_TRUE(eventually([&] { return control->waiting() == 1; }));
    EXPECT_EQ(reports_while_paused, 0) << "no byte is taken once paused";
    EXPECT_EQ(fs::file_size(part()), paused_at.load()) << "what arrived is kept";
    control->resume();

    EXPECT_EQ(running.get(), server.url("/Patch-J.zip"));
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_EQ(server.request_count("/Patch-J.zip"), 2u);
    EXPECT_EQ(server.last_header("/Patch-J.zip", "Range"),
              "bytes=" + std::to_string(paused_at.load()) + "-");
    EXPECT_LE(server.bytes_sent("/Patch-J.zip"), SIZE + IN_FLIGHT);
    EXPECT_EQ(spare.request_count("/Patch-J.zip"), 0u);
    EXPECT_FALSE(fs::exists(part()));
}

TEST_F(ControlTest, CancelEndsTheCallAndKeepsThePartialForTheNextOne) {
    std::uint64_t kept = 0;
    for (const bool while_paused : {false, true}) {
        SCOPED_TRACE(while_paused ? "cancelled while paused" : "cancelled while running");
        control->reset();
        fs::remove(part());
        std::atomic<std::uint64_t> stopped_at{0};
        auto running = std::async(std::launch::async, [&] {
            return download(options([&](std::uint64_t done) {
                if (done >= SIZE / 3 && stopped_at == 0) {
                    stopped_at = done;
                    while_paused ? control->pause() : control->cancel();
                }
            }));
        });
        if (while_paused) {
            ASSERT_TRUE(eventually([&] { return control->waiting() == 1; }));
            control->cancel();
        }

        try {
            running.get();
            ADD_FAILURE() << "a cancelled download returned";
        } catch (const NetError& error) {
            EXPECT_EQ(error.reason(), NetError::Reason::cancelled);
            EXPECT_EQ(std::string(error.what()), CANCELLED_MESSAGE);
        }
        EXPECT_FALSE(fs::exists(dest()));
        EXPECT_EQ(testing::read_file(part()), good.substr(0, stopped_at));
        EXPECT_EQ(spare.request_count("/Patch-J.zip"), 0u);
        kept = stopped_at;
    }

    // A later call, as after a restart, continues the kept file.
    control->reset();
    download(options());
    EXPECT_EQ(testing::read_file(dest()), good);
    EXPECT_EQ(server.last_header("/Patch-J.zip", "Range"), "bytes=" + std::to_string(kept) + "-");
}

TEST_F(ControlTest, SpeedLimitHoldsTheRateDown) {
    // Unlimited, these paced pieces arrive within a quarter of a second; at
    // 128 KiB/s they take three. A third of that leaves room for libcurl's
    // first burst and a busy machine. (libcurl reads on while the socket
    // has data, so a body that sits whole in its buffer comes in one go,
    // limit or not: the pieces are spaced.)
    server.route("/Patch-J.zip", Reply::ok(patterned(384 * 1024)).trickle(PIECE, 5ms));
    control->set_speed_limit(128 * 1024);
    DownloadOptions limited;
    limited.control = control;
    const auto started = std::chrono::steady_clock::now();
    download_file({server.url("/Patch-J.zip")}, dest(), limited);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);
}

TEST_F(ControlTest, NewLimitReachesTheRunningDownload) {
    // At 16 KiB/s the body would take over half a minute; a limit lifted
    // after the first pieces must take effect within the same call, which
    // asks for the rest under the new limit.
    control->set_speed_limit(16 * 1024);
    auto running = std::async(std::launch::async, [&] { return download(options()); });
    ASSERT_TRUE(eventually([&] { return server.bytes_sent("/Patch-J.zip") >= 2 * PIECE; }));
    control->set_speed_limit(0);
    running.get();

    EXPECT_EQ(testing::read_file(dest()), good);
    // The second request carries the new limit; it continues the file when
    // the first had delivered anything.
    EXPECT_EQ(server.request_count("/Patch-J.zip"), 2u);
    EXPECT_NE(server.last_header("/Patch-J.zip", "Range"), "bytes=0-");
}

// Small requests side by side, held to one limit together: each waits as
// long as the total runs ahead of it.
TEST(RatePace, HoldsRequestsTogetherToTheLimit) {
    using Clock = RatePace::Clock;
    using std::chrono::milliseconds;
    const Clock::time_point t0{};
    struct Step {
        const char* what;
        std::uint64_t bytes, limit;
        milliseconds at, wait;
    };
    const Step steps[] = {
        {"the first quarter second passes at once", 250, 1000, 0ms, 0ms},
        {"what goes beyond waits its time", 500, 1000, 0ms, 500ms},
        {"another connection queues behind it", 250, 1000, 100ms, 650ms},
        {"a new limit counts afresh", 1000, 2000, 1000ms, 250ms},
        {"idle time earns no more than a quarter second", 3000, 2000, 10000ms, 1250ms},
        {"no limit, no wait", 1 << 20, 0, 10100ms, 0ms},
    };
    RatePace pace;
    for (const Step& step : steps) {
        EXPECT_EQ(pace.took(step.bytes, step.limit, t0 + step.at), Clock::duration(step.wait))
            << step.what;
    }
}

} // namespace
} // namespace brenmoor::net
