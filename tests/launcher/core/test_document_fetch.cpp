#include "launcher/core/branding_cache.h"
#include "launcher/core/document_fetch.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace brenmoor::launcher {
namespace {

using namespace std::chrono_literals;

TEST(FetchDocuments, BothFetchedAtOnceEmptyAndFailedGiveNothing) {
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    const auto fetcher = [&](const net::UrlList& urls) -> std::string {
        peak = std::max(peak.load(), ++running);
        // Each waits until the other has started, so only parallel fetches
        // finish before the limit.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (peak < 2 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        --running;
        return urls.front() == "config" ? "{}" : "abc  file.zip";
    };
    const auto both = fetch_documents({"config"}, {"md5"}, 30s, fetcher);
    EXPECT_EQ(both.config, "{}");
    EXPECT_EQ(both.md5, "abc  file.zip");
    EXPECT_EQ(peak, 2);

    const auto none =
        fetch_documents({"config"}, {"md5"}, 30s, [](const net::UrlList& urls) -> std::string {
            if (urls.front() == "config") {
                return ""; // an empty body is no answer
            }
            throw std::runtime_error("refused");
        });
    EXPECT_EQ(none.config, std::nullopt);
    EXPECT_EQ(none.md5, std::nullopt);
}

TEST(FetchDocuments, LateFetchIsDroppedAndFinishesSafely) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> late_finished{false};
    const auto result = fetch_documents({"config"}, {"md5"}, 50ms, [&](const net::UrlList& urls) {
        if (urls.front() == "config") {
            return std::string("{\"serverName\": \"x\"}");
        }
        released.wait(); // the hash list answers only after the worker gave up
        late_finished = true;
        return std::string("late");
    });
    EXPECT_TRUE(result.config.has_value());
    EXPECT_EQ(result.md5, std::nullopt);
    release.set_value();
    // The late thread writes into its own slot; under the sanitizers a slot
    // freed with the worker's frame would show here.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!late_finished && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(late_finished);
}

// Addresses that answer or fail at once are tried strictly in order; an
// empty list, and a list where every address fails, throw as request_text
// does.
TEST(FirstToAnswer, QuickAddressesAreTriedInOrder) {
    std::mutex mutex;
    std::vector<std::string> asked;
    const std::function<std::string(const std::string&)> attempt = [&](const std::string& url) {
        {
            const std::lock_guard lock(mutex);
            asked.push_back(url);
        }
        if (url.starts_with("bad")) {
            throw std::runtime_error("refused by " + url);
        }
        return "from " + url;
    };
    EXPECT_EQ(first_to_answer({"bad-1", " bad-2 ", "good", "later"}, attempt, 30s), "from good");
    EXPECT_EQ(asked, (std::vector<std::string>{"bad-1", "bad-2", "good"}));

    try {
        first_to_answer({"bad-1", "bad-2"}, attempt, 30s);
        ADD_FAILURE() << "every address failed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "refused by bad-2");
    }
    try {
        first_to_answer({" ", ""}, attempt, 30s);
        ADD_FAILURE() << "no address at all";
    } catch (const net::NetError& error) {
        EXPECT_EQ(error.reason(), net::NetError::Reason::no_addresses);
    }
}

// An address that hangs has its head start and no more: the next one is
// asked beside it and its answer returned while the first still hangs. The
// hanging attempt then ends on its own, into memory that is still alive
// (the sanitizers would tell).
TEST(FirstToAnswer, AHangingAddressDelaysTheNextByItsHeadStartOnly) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto hung_finished = std::make_shared<std::atomic<bool>>(false);
    const std::function<std::string(const std::string&)> attempt =
        [released, hung_finished](const std::string& url) -> std::string {
        if (url == "hangs") {
            released.wait();
            *hung_finished = true;
            return "too late";
        }
        return "from " + url;
    };
    EXPECT_EQ(first_to_answer({"hangs", "answers"}, attempt, 50ms), "from answers");
    EXPECT_FALSE(*hung_finished);
    release.set_value();
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!*hung_finished && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(*hung_finished);
}

// The plain fetch of a launcher without trusted keys: a first address that
// drips its body a byte at a time holds the second back by the head start
// only, and on its own runs out at the whole-answer deadline rather than
// whenever it likes.
TEST(FetchText, ADrippingAddressGetsItsDeadlineAndNoMore) {
    testing::HttpServer dripping;
    dripping.route("/launcher.json", testing::Reply::ok(std::string(1000, ' ')).trickle(1, 500ms));
    testing::HttpServer honest;
    honest.route("/launcher.json", testing::Reply::ok("{\"serverName\": \"Honest\"}"));

    EXPECT_EQ(fetch_text({dripping.url("/launcher.json"), honest.url("/launcher.json")}),
              "{\"serverName\": \"Honest\"}");
    EXPECT_EQ(honest.request_count("/launcher.json"), 1u);

    const auto started = std::chrono::steady_clock::now();
    try {
        fetch_text({dripping.url("/launcher.json")});
        ADD_FAILURE() << "a drip is no answer";
    } catch (const net::NetError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "No complete answer from " + dripping.host() + " within 10 seconds");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, DOCUMENT_ANSWER_DEADLINE + 10s);
}

TEST(BrandingCache, Placeholders) {
    const std::pair<const char*, bool> values[] = {
        {"logo.png", true}, {"  https://127.0.0.1/b.png ", true},
        {"", false},        {"   ", false},
        {"None", false},    {" None ", false},
        {".", false},       {"/", false},
        {"none", true}, // only the exact placeholder word
    };
    for (const auto& [value, named] : values) {
        EXPECT_EQ(names_image(value), named) << value;
    }
}

} // namespace
} // namespace brenmoor::launcher
