#pragma once

#include "launcher/core/ui_port.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

// The rate and time left that the dock shows beside the detail line while a
// download runs. The detail text and the progress bar stay what the update
// run and the launcher update make them; this is a label of its own.
namespace brenmoor::launcher {

// How far back the rate looks: long enough to smooth over the bursts of a
// real link, short enough to follow a change of speed within seconds.
inline constexpr std::chrono::milliseconds RATE_SMOOTHING{5000};
// How often the label changes at most: a fast link reports progress
// thousands of times a second, and a label that flickers cannot be read.
inline constexpr std::chrono::milliseconds RATE_REFRESH{500};

// The transfer rate over the last few seconds of a download.
class RateMeter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateMeter(std::chrono::milliseconds window = RATE_SMOOTHING);

    // A reading: the bytes of the file done at `now`. A count below the last
    // one (the file started again) starts the meter afresh, and the first
    // reading is only a base, so bytes kept from an earlier download never
    // count as transferred.
    void add(std::uint64_t done, Clock::time_point now);

    // Bytes a second over the window; nothing before a second of readings.
    std::optional<double> bytes_per_second() const;

private:
    struct Reading {
        std::uint64_t done;
        Clock::time_point at;
    };

    std::chrono::milliseconds _window;
    std::deque<Reading> _readings;
};

// The label's values for a time left: the seconds rounded up to the next 5
// under a minute, else the minutes rounded up to the next whole one.
TransferRate time_left(std::uint64_t bytes_per_second, double seconds);

// The label's values, or nothing when the total is unknown, no rate is
// measured yet, or nothing is left.
std::optional<TransferRate> transfer_rate(std::optional<double> bytes_per_second,
                                          std::uint64_t done, std::uint64_t total);

// Feeds a download's progress to a meter and shows the label through the
// port, at most every RATE_REFRESH and only when its values change; clears it
// when it goes away, so the label is gone when the download ends, however it
// ends.
class TransferRateDisplay {
public:
    explicit TransferRateDisplay(UiPort& port);
    ~TransferRateDisplay();
    TransferRateDisplay(const TransferRateDisplay&) = delete;
    TransferRateDisplay& operator=(const TransferRateDisplay&) = delete;

    void update(std::uint64_t done, std::uint64_t total,
                RateMeter::Clock::time_point now = RateMeter::Clock::now());

private:
    void show(const std::optional<TransferRate>& rate);

    UiPort& _port;
    RateMeter _meter;
    std::optional<TransferRate> _shown;
    std::optional<RateMeter::Clock::time_point> _shown_at;
};

} // namespace brenmoor::launcher
