#pragma once

#include "shared/defaults.h"

#include <functional>
#include <optional>
#include <string>

// The realm status probe: whether the game server's world and authentication
// ports accept TCP connections, read as online, restarting or offline.
namespace brenmoor::net {

// How long check_realm waits for each probe beyond its time-out before
// counting the port as closed.
inline constexpr double PROBE_GRACE = 0.4;

// The result of one probe. `world` and `auth` are absent only in the reduced
// offline record a caller substitutes when a whole probe fails.
struct RealmState {
    std::string state; // "online", "restarting" or "offline"
    std::string label;
    std::optional<bool> world;
    std::optional<bool> auth;

    bool operator==(const RealmState&) const = default;
};

// Whether a TCP connection to host:port can be opened; each resolved address
// is tried in turn, each attempt limited to `timeout` seconds (resolution
// itself is not). Nothing is sent; any failure reads as false.
bool port_open(const std::string& host, int port, double timeout = defaults::DEFAULT_REALM_TIMEOUT);

// Online when the world port is open, else restarting when the
// authentication port is, else offline; with the matching label.
RealmState realm_state(bool world_open, bool auth_open);

// The probe check_realm runs for one port: port_open unless a test injects
// another.
using PortProbe = std::function<bool(const std::string& host, int port, double timeout)>;

// Probes both ports at once on two background threads, waiting for each at
// most `timeout` + PROBE_GRACE seconds; a probe still running then counts as
// closed and its later outcome is dropped. Throws std::system_error when a
// thread cannot be started.
RealmState check_realm(const std::string& host, int world_port = defaults::DEFAULT_WORLD_PORT,
                       int auth_port = defaults::DEFAULT_AUTH_PORT,
                       double timeout = defaults::DEFAULT_REALM_TIMEOUT,
                       const PortProbe& probe = port_open);

} // namespace brenmoor::net
