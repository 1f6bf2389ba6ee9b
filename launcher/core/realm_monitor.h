#pragma once

#include "launcher/core/launcher_state.h"
#include "launcher/core/ui_port.h"
#include "shared/net/realm_probe.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// The realm monitor: probes the game server's world and authentication ports
// at a steady pace and restyles the realm chip with each result.
namespace brenmoor::launcher {

// The probe settings of one cycle, read from the configuration's realmCheck.
struct RealmSettings {
    std::string host;
    int world_port = defaults::DEFAULT_WORLD_PORT;
    int auth_port = defaults::DEFAULT_AUTH_PORT;
    double timeout = defaults::DEFAULT_REALM_TIMEOUT;
    std::chrono::seconds interval{defaults::DEFAULT_REALM_INTERVAL};
    bool operator==(const RealmSettings&) const = default;
};

// The shortest pause between two probe cycles.
inline constexpr std::chrono::seconds MIN_REALM_INTERVAL{8};

// realmCheck read as the monitor reads it: a missing, null, false, zero or
// empty value takes its default; numbers convert all or nothing (one value
// that does not convert resets the four numbers to their defaults together);
// the interval is raised to MIN_REALM_INTERVAL.
RealmSettings realm_settings(const defaults::LauncherConfig& config);

// check_realm with the settings' host, ports and time-out.
net::RealmState probe_realm(const RealmSettings& settings);

// One probe, check_realm unless a test injects another.
using RealmCheck = std::function<net::RealmState(const RealmSettings&)>;

// The chip for a probe's result: online, restarting, or offline for any
// other state.
RealmChip realm_chip(const net::RealmState& result);

// Shows the chip for a result and marks the first result as seen. UI thread.
void _apply_realm_state(LauncherState& state, UiPort& port, const net::RealmState& result);

// The monitor's body: until `_realm_stop` is set, reads the configuration
// afresh, probes, posts the result and pauses for the interval. A stop ends
// the pause at once, and a stop that comes during a probe drops its result.
void _realm_loop(LauncherState& state, UiPort& port, const RealmCheck& check = probe_realm);

// Runs _realm_loop on a detached thread that holds the state and the port
// (never the window). Only the first call starts a monitor; later ones do
// nothing and return false. Throws std::system_error when no thread can be
// started, and a later call may then try again.
bool start_realm_monitor(const std::shared_ptr<LauncherState>& state,
                         const std::shared_ptr<UiPort>& port, RealmCheck check = probe_realm);

} // namespace brenmoor::launcher
