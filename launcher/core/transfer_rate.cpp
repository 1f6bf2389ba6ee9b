#include "launcher/core/transfer_rate.h"

#include "launcher/core/update_text.h"

#include <cmath>

namespace brenmoor::launcher {

RateMeter::RateMeter(std::chrono::milliseconds window) : _window(window) {
}

void RateMeter::add(std::uint64_t done, Clock::time_point now) {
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

std::string format_rate(double bytes_per_second) {
    return format_bytes(static_cast<std::uint64_t>(std::max(bytes_per_second, 0.0))) + "/s";
}

std::string format_time_left(double seconds) {
    if (seconds < 60.0) {
        const auto rounded = static_cast<long long>(std::ceil(std::max(seconds, 1.0) / 5.0) * 5.0);
        return std::to_string(rounded) + " s left";
    }
    const auto minutes = static_cast<long long>(std::ceil(seconds / 60.0));
    if (minutes < 60) {
        return std::to_string(minutes) + " min left";
    }
    const long long rest = minutes % 60;
    return std::to_string(minutes / 60) + " h " + (rest < 10 ? "0" : "") + std::to_string(rest) +
           " min left";
}

std::string transfer_rate_text(std::optional<double> bytes_per_second, std::uint64_t done,
                               std::uint64_t total) {
    if (total == 0 || done >= total || !bytes_per_second || *bytes_per_second <= 0.0) {
        return {};
    }
    const double seconds = static_cast<double>(total - done) / *bytes_per_second;
    return format_rate(*bytes_per_second) + " \xC2\xB7 " + format_time_left(seconds); // " · "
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
    const std::string text = transfer_rate_text(_meter.bytes_per_second(), done, total);
    if (text.empty() || !_shown_at || now - *_shown_at >= RATE_REFRESH) {
        show(text);
        _shown_at = now;
    }
}

void TransferRateDisplay::show(const std::string& text) {
    if (text != _shown) {
        _shown = text;
        _port.set_transfer_rate(text);
    }
}

} // namespace brenmoor::launcher
