// The realm probe: two TCP connection attempts in parallel, read as one state.
#include "shared/net/realm_probe.h"

#include "shared/platform/tcp_probe.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace brenmoor::net {
namespace {

// What the two probe threads report. Shared with them, so it lives until the
// last of them ends, even when check_realm has long returned without them.
struct ProbeResults {
    std::mutex mutex;
    std::condition_variable finished;
    bool done[2] = {false, false};
    bool open[2] = {false, false};
};

void start_probe(const std::shared_ptr<ProbeResults>& results, int index, const PortProbe& probe,
                 const std::string& host, int port, double timeout) {
    // Detached: nothing waits for a probe that outlives its wait, and it must
    // not keep the process alive.
    std::thread([results, index, probe, host, port, timeout] {
        bool open = false;
        try {
            open = probe(host, port, timeout);
        } catch (...) {
            open = false; // a probe that fails reads as a closed port
        }
        {
            const std::lock_guard lock(results->mutex);
            results->open[index] = open;
            results->done[index] = true;
        }
        results->finished.notify_all();
    }).detach();
}

} // namespace

bool port_open(const std::string& host, int port, double timeout) {
    return platform::tcp_connects(host, port, timeout);
}

RealmState realm_state(bool world_open, bool auth_open) {
    if (world_open) {
        return {"online", "Realm is online", true, auth_open};
    }
    if (auth_open) {
        return {"restarting", "Server is restarting", false, true};
    }
    return {"offline", "Realm is offline", false, false};
}

RealmState check_realm(const std::string& host, int world_port, int auth_port, double timeout,
                       const PortProbe& probe) {
    constexpr int WORLD = 0;
    constexpr int AUTH = 1;
    auto results = std::make_shared<ProbeResults>();
    start_probe(results, WORLD, probe, host, world_port, timeout);
    start_probe(results, AUTH, probe, host, auth_port, timeout);

    const std::chrono::duration<double> wait(timeout + PROBE_GRACE);
    std::unique_lock lock(results->mutex);
    results->finished.wait_for(lock, wait, [&] { return results->done[WORLD]; });
    results->finished.wait_for(lock, wait, [&] { return results->done[AUTH]; });
    return realm_state(results->done[WORLD] && results->open[WORLD],
                       results->done[AUTH] && results->open[AUTH]);
}

} // namespace brenmoor::net
