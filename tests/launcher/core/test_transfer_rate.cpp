#include "launcher/core/transfer_rate.h"
#include "tests/support/fake_ui_port.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

using namespace std::chrono_literals;
using Clock = RateMeter::Clock;

TEST(RateMeter, AveragesOverTheWindowFromTheFirstReadingOn) {
    const Clock::time_point t0{};
    RateMeter meter(5s);
    // Bytes kept from an earlier run are the base, not a burst of speed.
    meter.add(900'000'000, t0);
    EXPECT_EQ(meter.bytes_per_second(), std::nullopt);
    meter.add(900'000'500, t0 + 500ms);
    EXPECT_EQ(meter.bytes_per_second(), std::nullopt) << "less than a second of readings";
    meter.add(900'002'000, t0 + 2s);
    EXPECT_DOUBLE_EQ(*meter.bytes_per_second(), 1000.0);

    // Old readings leave the window: the rate follows a change of speed.
    for (int second = 3; second <= 12; ++second) {
        meter.add(900'002'000 + static_cast<std::uint64_t>(second - 2) * 10'000,
                  t0 + std::chrono::seconds(second));
    }
    EXPECT_DOUBLE_EQ(*meter.bytes_per_second(), 10'000.0);

    // The file started again from the first byte: so does the meter.
    meter.add(100, t0 + 13s);
    EXPECT_EQ(meter.bytes_per_second(), std::nullopt);
}

TEST(TransferRate, RateAndTimeLeftOrNothing) {
    struct Case {
        std::optional<double> rate;
        std::uint64_t done;
        std::uint64_t total;
        std::optional<TransferRate> expected;
    };
    const Case cases[] = {
        {1024.0 * 1024.0, 0, 30ull * 1024 * 1024, TransferRate{1024 * 1024, 30, 0}},
        {1536.0, 0, 1536 * 3, TransferRate{1536, 5, 0}},
        {2.5 * 1024 * 1024, 0, 1200ull * 1024 * 1024, TransferRate{2621440, 0, 8}},
        {100.0, 0, 100 * 7500, TransferRate{100, 0, 125}},
        {1000.0, 0, 0, std::nullopt},        // total unknown
        {std::nullopt, 0, 10, std::nullopt}, // no rate measured yet
        {1000.0, 10, 10, std::nullopt},      // nothing left
        {0.0, 0, 10, std::nullopt},          // stalled: no sensible time left
    };
    for (const Case& check : cases) {
        EXPECT_EQ(transfer_rate(check.rate, check.done, check.total), check.expected)
            << check.total;
    }
}

TEST(TimeLeft, RoundedUpToFiveSecondsOrWholeMinutes) {
    struct Case {
        double seconds;
        std::uint64_t seconds_left;
        std::uint64_t minutes_left;
    };
    const Case cases[] = {
        {0.2, 5, 0},  {5.0, 5, 0},     {5.1, 10, 0},    {59.0, 60, 0},     {60.0, 0, 1},
        {61.0, 0, 2}, {3599.0, 0, 60}, {3601.0, 0, 61}, {36000.0, 0, 600},
    };
    for (const Case& check : cases) {
        EXPECT_EQ(time_left(7, check.seconds),
                  (TransferRate{7, check.seconds_left, check.minutes_left}))
            << check.seconds;
    }
}

TEST(TransferRateDisplay, PostsChangesAtMostTwiceASecondAndClearsAtTheEnd) {
    testing::FakeUiPort port;
    const Clock::time_point t0{};
    {
        TransferRateDisplay display(port);
        display.update(0, 100'000, t0);
        display.update(1'000, 100'000, t0 + 1s);     // 1000 B/s, 99 s left
        display.update(1'100, 100'000, t0 + 1100ms); // too soon for a new text
        display.update(3'000, 100'000, t0 + 2s);
        display.update(3'000, 100'000, t0 + 3s);
    }
    std::vector<std::string> shown;
    for (const auto& call : port.calls_of("set_transfer_rate")) {
        shown.push_back(call.args[0]);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "1000 B/s, 2 min",
                         "1500 B/s, 2 min",
                         "1000 B/s, 2 min",
                         "none",
                     }));

    // An unknown total never shows anything, and nothing needs clearing.
    testing::FakeUiPort quiet;
    {
        TransferRateDisplay display(quiet);
        display.update(0, 0, t0);
        display.update(50'000, 0, t0 + 2s);
    }
    EXPECT_TRUE(quiet.calls_of("set_transfer_rate").empty());
}

} // namespace
} // namespace brenmoor::launcher
