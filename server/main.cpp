// brenmoor-publish: the operator's publishing tool on the web host.
#include "server/tool.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void request_stop(int signal) {
    stop_signal = 1;
    // A second Ctrl+C ends the process at once, as the operator expects.
    std::signal(signal, SIG_DFL);
}

void wait_unless_stopped(std::chrono::milliseconds duration) {
    // Signals only set a flag, so look at it often enough that a stop is
    // noticed promptly without keeping a core awake.
    constexpr std::chrono::milliseconds SLICE{200};
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (stop_signal == 0) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            return;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, SLICE));
    }
}

} // namespace

int main(int argc, char** argv) {
    using namespace brenmoor::publish_tool;
    Context context{
        .out = std::cout,
        .err = std::cerr,
        .stop_requested = [] { return stop_signal != 0; },
        .wait = wait_unless_stopped,
        .catch_stop_signals =
            [] {
                std::signal(SIGINT, request_stop);
                std::signal(SIGTERM, request_stop);
            },
    };
    return run(std::vector<std::string>(argv + 1, argv + argc), context);
}
