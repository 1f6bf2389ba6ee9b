#pragma once

#include "shared/net/net.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// The start-up worker's two document fetches: launcher.json and md5.txt at
// the same time, each on its own thread, each waited for with a time limit.
namespace brenmoor::launcher {

struct FetchedDocuments {
    std::optional<std::string> config; // launcher.json's text
    std::optional<std::string> md5;    // md5.txt's text
};

// Fetches one document's text from an address list or throws.
using TextFetcher = std::function<std::string(const net::UrlList&)>;

// Each address of a document fetch gets this long (seconds): the site has to
// answer quickly for the start to feel quick.
inline constexpr double DOCUMENT_REQUEST_TIMEOUT = 4.0;

// The fetcher the launcher uses: request_text with DOCUMENT_REQUEST_TIMEOUT
// per address.
std::string fetch_text(const net::UrlList& urls);

// Starts both fetches, waits for the configuration for at most `wait_each`,
// then for the hash list for at most `wait_each` more, and reads both results
// once. A failed fetch or an empty body gives nothing. A fetch still running
// then finishes on its own into a slot it shares with no one any more, and its
// result is dropped.
FetchedDocuments fetch_documents(const net::UrlList& config_urls, const net::UrlList& md5_urls,
                                 std::chrono::milliseconds wait_each,
                                 const TextFetcher& fetcher = fetch_text);

// One piece of work on a detached thread of its own, waited for with a time
// limit. The result lives in a slot owned jointly by the waiter and the
// thread, so work that outlives the wait still writes into live memory.
template <class T> class BackgroundJob {
public:
    // Starts `job` at once. A job that throws gives nothing.
    explicit BackgroundJob(std::function<T()> job) : _slot(std::make_shared<Slot>()) {
        std::thread([slot = _slot, job = std::move(job)] {
            std::optional<T> result;
            try {
                result = job();
            } catch (...) {
                // Best effort: the caller goes on with what it already has.
            }
            const std::lock_guard lock(slot->mutex);
            slot->result = std::move(result);
            slot->done = true;
            slot->finished.notify_all();
        }).detach();
    }

    // The result once the job has finished, waiting at most `limit`; nothing
    // when it failed or is still running (its result is then dropped).
    std::optional<T> wait_for(std::chrono::milliseconds limit) {
        std::unique_lock lock(_slot->mutex);
        _slot->finished.wait_for(lock, limit, [this] { return _slot->done; });
        return _slot->done ? _slot->result : std::nullopt;
    }

private:
    struct Slot {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::optional<T> result;
    };
    std::shared_ptr<Slot> _slot;
};

} // namespace brenmoor::launcher
