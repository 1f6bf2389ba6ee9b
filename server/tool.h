#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// brenmoor-publish, the operator's command-line tool on the web host. The
// program's main() only wires the real streams and signals into run(); tests
// call run() with their own.
namespace brenmoor::publish_tool {

// What the tool may touch beyond its arguments and files.
struct Context {
    std::ostream& out;
    std::ostream& err;
    // True once the operator asked a long-running command to stop.
    std::function<bool()> stop_requested = [] { return false; };
    // Waits up to `duration`, returning early once a stop is requested.
    std::function<void(std::chrono::milliseconds duration)> wait;
    // Makes SIGINT and SIGTERM request a stop instead of ending the process;
    // watch and serve call it so that they end between runs or requests.
    std::function<void()> catch_stop_signals = [] {};
    // The time now: a file changed within a minute of it counts as still
    // being uploaded, and a signed release is dated with it.
    std::function<std::chrono::system_clock::time_point()> now = [] {
        return std::chrono::system_clock::now();
    };
};

// Exit statuses.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// Runs the tool with the arguments that follow the program's name; returns the
// exit status. Failures are reported as one line on `context.err`.
int run(const std::vector<std::string>& args, Context& context);

} // namespace brenmoor::publish_tool
