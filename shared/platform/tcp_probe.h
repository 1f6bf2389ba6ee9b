#pragma once

#include <string>

// A bare TCP connection attempt, for probing whether a port listens.
namespace brenmoor::platform {

// Whether a TCP connection to host:port opens. Each address the name resolves
// to is tried in turn, each attempt limited to `timeout` seconds; the first
// connection is closed at once without sending anything. Refusal,
// unreachability, time-out and an unresolvable name all give false.
bool tcp_connects(const std::string& host, int port, double timeout);

} // namespace brenmoor::platform
