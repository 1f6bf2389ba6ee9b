#pragma once

#include <functional>

// Work shared out over a few threads.
namespace brenmoor {

// Runs `work` on the calling thread and on `jobs - 1` more, and rethrows the
// first exception any of them threw once all have returned. Each call of
// `work` takes its share from a counter of its own, so fewer threads (when
// the system has no more to give) only make it slower.
void run_on_threads(unsigned jobs, const std::function<void()>& work);

} // namespace brenmoor
