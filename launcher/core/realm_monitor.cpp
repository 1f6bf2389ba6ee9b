/*
 * Reads the realmCheck part of the remote configuration into probe settings, probes the realm and
 * turns each result into a realm chip. The monitor thread runs _realm_loop, which rebuilds the
 * settings from state.remote() every cycle, runs the injected check, hands the result to the UI
 * thread through port.post and waits on _realm_stop for the interval. start_realm_monitor uses the
 * _realm_started flag so only one monitor thread runs, and clears the flag again when the thread
 * cannot be created.
 */
#include "launcher/core/realm_monitor.h"

#include "shared/text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace brenmoor::launcher {

namespace {

// A value the settings treat as "not given": absent, null, false, zero or
// empty, like every other reader of the configuration.
bool not_given(const Json* value) {
    return value == nullptr || !truth_value(*value);
}

// Trims the text and drops one leading '+', which from_chars does not read. The whole text must be
// consumed: " +42 " gives 42, while "42x" and "" give nothing.
std::optional<long long> parse_whole(std::string_view text) {
    text = text::trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parse_real(std::string_view text) {
    const std::string trimmed(text::trim(text));
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // strtod, not from_chars: it also reads a leading "+", as players' hand
    // edited files sometimes have. The C locale is in force in the launcher.
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // Trailing text after the number makes the value invalid, so "1.5s" is refused instead of read
    // as 1.5.
    if (end != trimmed.c_str() + trimmed.size()) {
        return std::nullopt;
    }
    return value;
}

// An integer setting: numbers cut toward zero, true is 1, text must be a
// whole number. Anything else, or a value no int holds, does not convert.
std::optional<int> to_int(const Json& value) {
    std::optional<long long> whole;
    if (value.is_boolean()) {
        whole = value.get<bool>() ? 1 : 0;
    } else if (value.is_number_integer()) {
        // Unsigned values above INT_MAX are refused here, before get<long long>, which could not
        // hold the largest of them.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        whole = value.get<long long>();
    } else if (value.is_number_float()) {
        // Cuts toward zero, so 7.9 gives 7 and -7.9 gives -7. NaN, infinities and magnitudes
        // beyond INT_MAX are refused before the cast to long long.
        const double real = std::trunc(value.get<double>());
        if (!std::isfinite(real) || std::abs(real) > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        whole = static_cast<long long>(real);
    } else if (value.is_string()) {
        whole = parse_whole(value.get_ref<const std::string&>());
    }
    // Also catches arrays, objects and null, which leave `whole` empty, and strings or signed
    // integers outside the int range.
    if (!whole || *whole < std::numeric_limits<int>::min() ||
        *whole > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*whole);
}

std::optional<double> to_real(const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>() ? 1.0 : 0.0;
    }
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        return parse_real(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

// A map that is not an object, or a missing key, gives nullptr, which not_given treats as "take
// the default".
const Json* member(const Json& map, const char* key) {
    if (!map.is_object()) {
        return nullptr;
    }
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

} // namespace

RealmSettings realm_settings(const defaults::LauncherConfig& config) {
    // The static empty object stands in when realmCheck is absent or not an object, so every
    // lookup below finds nothing and takes its default.
    static const Json EMPTY = Json::object();
    const Json* check = member(config, "realmCheck");
    const Json& map = check != nullptr && check->is_object() ? *check : EMPTY;

    RealmSettings settings;
    const Json* host = member(map, "host");
    if (not_given(host)) {
        settings.host = std::string(defaults::DEFAULT_REALM_HOST);
    } else {
        // A host that is not a string is written as its JSON text, so a host of 123 becomes "123".
        settings.host = std::string(
            text::trim(host->is_string() ? host->get_ref<const std::string&>() : host->dump()));
    }

    const Json* world = member(map, "worldPort");
    const Json* auth = member(map, "authPort");
    const Json* timeout = member(map, "timeout");
    const Json* interval = member(map, "interval");
    // Zero counts as not given, so worldPort 0 takes DEFAULT_WORLD_PORT rather than port 0.
    const auto world_port =
        not_given(world) ? std::optional(defaults::DEFAULT_WORLD_PORT) : to_int(*world);
    const auto auth_port =
        not_given(auth) ? std::optional(defaults::DEFAULT_AUTH_PORT) : to_int(*auth);
    const auto seconds =
        not_given(timeout) ? std::optional(defaults::DEFAULT_REALM_TIMEOUT) : to_real(*timeout);
    const auto pause =
        not_given(interval) ? std::optional(defaults::DEFAULT_REALM_INTERVAL) : to_int(*interval);
    // One value that does not convert makes the whole group suspect: the
    // four fall back together rather than mixing the operator's values with
    // defaults.
    if (world_port && auth_port && seconds && pause) {
        settings.world_port = *world_port;
        settings.auth_port = *auth_port;
        settings.timeout = *seconds;
        settings.interval = std::chrono::seconds(*pause);
    }
    // The floor also applies to defaults and to negative values: an interval of 3 or -5 becomes 8
    // seconds.
    settings.interval = std::max(settings.interval, MIN_REALM_INTERVAL);
    return settings;
}

net::RealmState probe_realm(const RealmSettings& settings) {
    return net::check_realm(settings.host, settings.world_port, settings.auth_port,
                            settings.timeout);
}

RealmChip realm_chip(const net::RealmState& result) {
    // Matches the state text exactly; any other text, including empty, falls through to offline.
    if (result.state == "online") {
        return RealmChip::online;
    }
    if (result.state == "restarting") {
        return RealmChip::restarting;
    }
    return RealmChip::offline;
}

void _apply_realm_state(LauncherState& state, UiPort& port, const net::RealmState& result) {
    state._realm_seen = true;
    port.set_realm_chip(realm_chip(result));
}

void _realm_loop(LauncherState& state, UiPort& port, const RealmCheck& check) {
    while (!state._realm_stop.is_set()) {
        // Settings are read afresh each cycle, so a changed configuration takes effect from the
        // next probe.
        const RealmSettings settings = realm_settings(*state.remote());
        net::RealmState result;
        try {
            // Any exception from the check is shown as offline, so a failing probe never ends the
            // loop.
            result = check(settings);
        } catch (...) {
            result = net::RealmState{"offline", "Realm is offline", std::nullopt, std::nullopt};
        }
        if (state._realm_stop.is_set()) {
            return; // the window is closing: this cycle's result is never shown
        }
        // The result is copied into the closure because the posted work runs later on the UI
        // thread, after this cycle's local is gone.
        port.post([&state, &port, result] { _apply_realm_state(state, port, result); });
        // Returns early when a stop is set, and the loop condition then ends the thread.
        state._realm_stop.wait_for(settings.interval);
    }
}

bool start_realm_monitor(const std::shared_ptr<LauncherState>& state,
                         const std::shared_ptr<UiPort>& port, RealmCheck check) {
    // Exchange tests and sets the flag in one step, so of two concurrent callers only one starts a
    // thread.
    if (state->_realm_started.exchange(true)) {
        return false;
    }
    try {
        // The lambda holds copies of both shared pointers, so the state and the port live as long
        // as the thread.
        std::thread([state, port, check = std::move(check)] {
            _realm_loop(*state, *port, check);
        }).detach();
    } catch (...) {
        // Clearing the flag lets a later call try again after the thread could not be started.
        state->_realm_started = false;
        throw;
    }
    return true;
}

} // namespace brenmoor::launcher
