#pragma once

#include "shared/net/net.h"

#include <chrono>
#include <condition_variable>
#include <exception>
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

// Each address of a document fetch gets this long (seconds) to connect and
// for each wait for data: the site has to answer quickly for the start to
// feel quick.
inline constexpr double DOCUMENT_REQUEST_TIMEOUT = 4.0;

// The most one address may take for a whole document, connection to last
// byte. The documents are a few kilobytes, so an honest server needs a
// fraction of this; a server that drips a byte a second never trips the time
// above and would otherwise hold the start for as long as it likes.
inline constexpr std::chrono::milliseconds DOCUMENT_ANSWER_DEADLINE{10'000};

// How long an address of a document fetch has to itself before the next one
// is asked beside it. Short, so that a mirror that hangs or drips costs the
// player a moment rather than the release: a few such mirrors ahead of an
// honest one still leave it well inside the start-up worker's wait.
inline constexpr std::chrono::milliseconds DOCUMENT_HEAD_START{2'000};

// The fetcher the launcher uses: request_text over the addresses raced by
// first_to_answer, each with DOCUMENT_REQUEST_TIMEOUT and
// DOCUMENT_ANSWER_DEADLINE.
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

// Runs `attempt` on each address of the normalised list, in order, and
// returns the first result any of them gives. Each address has `head_start`
// to itself; past it, or as soon as every address asked so far has failed,
// the next one is asked as well, and those still running go on beside it. So
// addresses that answer or fail quickly are tried strictly in order, and one
// that hangs delays the next by no more than the head start. Throws the last
// failure when every address failed, and NetError "No download URLs provided"
// for an empty list.
//
// Each attempt runs on a detached thread that owns a copy of `attempt` and
// shares the race's state only through a shared_ptr, so attempts still
// running after the result was returned end on their own, into live memory.
// `attempt` must therefore own everything it uses.
template <class T>
T first_to_answer(const net::UrlList& urls, const std::function<T(const std::string&)>& attempt,
                  std::chrono::milliseconds head_start) {
    struct Race {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<T> winner;
        std::size_t running = 0;
        std::exception_ptr last_error;
    };
    const net::UrlList list = net::unique_urls(urls);
    if (list.empty()) {
        throw net::NetError(net::NetError::Reason::no_addresses, std::string(net::NO_URLS_MESSAGE));
    }
    const auto race = std::make_shared<Race>();
    const auto decided = [&race] { return race->winner.has_value() || race->running == 0; };
    std::unique_lock lock(race->mutex);
    for (const std::string& url : list) {
        ++race->running;
        std::thread([race, attempt, url] {
            std::optional<T> result;
            std::exception_ptr error;
            try {
                result = attempt(url);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard guard(race->mutex);
            if (result && !race->winner) {
                race->winner = std::move(result);
            } else if (error) {
                race->last_error = error;
            }
            --race->running;
            race->changed.notify_all();
        }).detach();
        race->changed.wait_for(lock, head_start, decided);
        if (race->winner) {
            return *race->winner;
        }
    }
    race->changed.wait(lock, decided);
    if (race->winner) {
        return *race->winner;
    }
    std::rethrow_exception(race->last_error);
}

} // namespace brenmoor::launcher
