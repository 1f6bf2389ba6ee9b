/*
 * Turns a download's byte counts into the rate and time-left label. RateMeter keeps timestamped
 * readings trimmed to its window and divides bytes by seconds across them; transfer_rate divides
 * the bytes left by that rate and time_left rounds the result. TransferRateDisplay feeds each
 * progress report to its meter, pushes the label through the port throttled and only on change,
 * and clears it on destruction.
 */
#include "launcher/core/transfer_rate.h"

#include <algorithm>
#include <cmath>

namespace brenmoor::launcher {

RateMeter::RateMeter(std::chrono::milliseconds window) : _window(window) {
}

void RateMeter::add(std::uint64_t done, Clock::time_point now) {
    // A count below the last means the file restarted; clearing makes this reading the new base
    // rather than a negative difference.
    if (!_readings.empty() && done < _readings.back().done) {
        _readings.clear();
    }
    _readings.push_back({done, now});
    // Keep one reading at or before the window's start, so the rate spans
    // the whole window even when readings are seconds apart.
    while (_readings.size() > 2 && now - _readings[1].at >= _window) {
        _readings.pop_front();
    }
}

std::optional<double> RateMeter::bytes_per_second() const {
    if (_readings.size() < 2) {
        return std::nullopt;
    }
    const auto span =
        std::chrono::duration<double>(_readings.back().at - _readings.front().at).count();
    if (span < 1.0) {
        return std::nullopt;
    }
    return static_cast<double>(_readings.back().done - _readings.front().done) / span;
}

TransferRate time_left(std::uint64_t bytes_per_second, double seconds) {
    TransferRate rate;
    rate.bytes_per_second = bytes_per_second;
    if (seconds < 60.0) {
        // 12.3 s gives ceil(2.46) * 5 = 15; anything under 1 s is raised to 1 and shows 5.
        rate.seconds_left =
            static_cast<std::uint64_t>(std::ceil(std::max(seconds, 1.0) / 5.0) * 5.0);
    } else {
        rate.minutes_left = static_cast<std::uint64_t>(std::ceil(seconds / 60.0));
    }
    return rate;
}

std::optional<TransferRate> transfer_rate(std::optional<double> bytes_per_second,
                                          std::uint64_t done, std::uint64_t total) {
    if (total == 0 || done >= total || !bytes_per_second || *bytes_per_second <= 0.0) {
        return std::nullopt;
    }
    const double seconds = static_cast<double>(total - done) / *bytes_per_second;
    return time_left(static_cast<std::uint64_t>(*bytes_per_second), seconds);
}

TransferRateDisplay::TransferRateDisplay(UiPort& port) : _port(port) {
}

TransferRateDisplay::~TransferRateDisplay() {
    try {
        show({});
    } catch (...) {
        // The window is going away with the label.
    }
}

void TransferRateDisplay::update(std::uint64_t done, std::uint64_t total,
                                 RateMeter::Clock::time_point now) {
    _meter.add(done, now);
    const std::optional<TransferRate> rate = transfer_rate(_meter.bytes_per_second(), done, total);
    // An absent rate clears the label at once, without waiting for the throttle.
    if (!rate || !_shown_at || now - *_shown_at >= RATE_REFRESH) {
        show(rate);
        _shown_at = now;
    }
}

void TransferRateDisplay::show(const std::optional<TransferRate>& rate) {
    if (rate != _shown) {
        _shown = rate;
        _port.set_transfer_rate(rate);
    }
}

} // namespace brenmoor::launcher
