#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

// Many small requests under one speed limit. libcurl limits each transfer on
// its own; requests of a few KiB each, side by side on several connections,
// are held to the player's limit together by pacing them: each reports what
// it received and waits as long as the total runs ahead of the limit.
namespace brenmoor::net {

class RatePace {
public:
    using Clock = std::chrono::steady_clock;

    // How long the caller should wait, at `now`, after receiving `bytes` more
    // under a limit of `limit` bytes a second (0: none). A new limit starts
    // counting afresh, and time spent idle (a pause, a slow server) earns no
    // burst of more than BURST later. Safe from any thread.
    Clock::duration took(std::uint64_t bytes, std::uint64_t limit, Clock::time_point now);

    // The most a pace lets through at once after being idle.
    static constexpr std::chrono::milliseconds BURST{250};

private:
    std::mutex _mutex;
    std::uint64_t _limit = 0;
    Clock::time_point _since{};
    std::uint64_t _bytes = 0; // received since _since
};

} // namespace brenmoor::net
