/*
 * Runs one work function on several threads at once. Each exception it throws is caught in that
 * thread and the first one is rethrown to the caller. The mutex and failure slot live on the
 * caller's stack and are shared by every helper, each of which is joined before return.
 */
#include "shared/threads.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace brenmoor {

void run_on_threads(unsigned jobs, const std::function<void()>& work) {
    std::mutex mutex;
    std::exception_ptr failure;
    const auto guarded = [&] {
        try {
            work();
        } catch (...) {
            const std::lock_guard lock(mutex);
            // Only the first exception is kept; later ones from other threads are dropped.
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < jobs; ++i) {
        try {
            helpers.emplace_back(guarded);
        } catch (const std::system_error&) {
            break; // fewer threads, same result
        }
    }
    guarded();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace brenmoor
