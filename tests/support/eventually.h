#pragma once

#include <chrono>
#include <thread>

namespace brenmoor::testing {

// Polls `done` every `step` until it holds or `limit` passes; whether it
// held. For what another thread or process brings about in its own time.
template <class Predicate>
bool eventually(Predicate done, std::chrono::milliseconds limit = std::chrono::seconds(5),
                std::chrono::milliseconds step = std::chrono::milliseconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace brenmoor::testing
