#include "launcher/core/branding_cache.h"
#include "launcher/core/document_fetch.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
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
