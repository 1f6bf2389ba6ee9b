#include "shared/net/rate_pace.h"

namespace brenmoor::net {

RatePace::Clock::duration RatePace::took(std::uint64_t bytes, std::uint64_t limit,
                                         Clock::time_point now) {
    const std::lock_guard<std::mutex> guard(_mutex);
    if (limit == 0) {
        _limit = 0;
        return Clock::duration::zero();
    }
    const auto due = [&] {
        const double seconds = static_cast<double>(_bytes) / static_cast<double>(limit);
        return _since +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    // Behind by more than a burst: the time not used is forgotten, so
    // the next second is held to the limit like any other.
    if (limit != _limit || due() + BURST < now) {
        _limit = limit;
        _since = now - BURST;
        _bytes = 0;
    }
    _bytes += bytes;
    const Clock::time_point until = due();
    return until > now ? until - now : Clock::duration::zero();
}

} // namespace brenmoor::net
