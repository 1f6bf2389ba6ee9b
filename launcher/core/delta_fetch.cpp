// Updating by chunks, second step: the chunks the player lacks, fetched over
// a few connections kept open and kept on disk until they are installed.
#include "launcher/core/delta_update.h"
#include "shared/net/rate_pace.h"
#include "shared/platform/files.h"
#include "shared/threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

// Connections fetching at once. Chunks are small, so one connection spends
// much of its time waiting for the next answer to start; a few side by side
// keep the line busy without opening one per chunk.
constexpr std::size_t FETCH_CONNECTIONS = 4;

// The fetching shared by the threads: the next chunk to take, the bytes done
// and the first failure, which stops the others.
class Fetch {
public:
    Fetch(const DeltaPlan& plan, const ChunkStore& store, const ChunkProgress& progress)
        : _plan(plan), _store(store), _progress(progress), _total(bytes_to_fetch(plan, store)) {}

    // One connection's share; a failure stops the others after their chunk.
    void work() {
        try {
            net::ConnectionPool connections(_store.trusted_authority);
            for (std::size_t i = _next++; i < _plan.missing.size() && !_failed; i = _next++) {
                hold();
                keep_pace(fetch_one(_plan.missing[i], connections));
            }
        } catch (...) {
            _failed = true;
            throw;
        }
    }

private:
    // Waits while the player pauses; a cancel ends the fetching, what was
    // fetched kept for the next attempt.
    void hold() const {
        if (_store.control && !_store.control->wait_while_paused()) {
            throw net::NetError(net::NetError::Reason::cancelled,
                                std::string(net::CANCELLED_MESSAGE));
        }
    }

    // Holds this connection back while all of them together run ahead of the
    // speed limit, in short naps, so a pause or cancel meanwhile is heard.
    void keep_pace(std::uint64_t fetched) {
        if (!_store.control || fetched == 0) {
            return;
        }
        using Clock = net::RatePace::Clock;
        const net::TransferControl& control = *_store.control;
        const Clock::time_point now = Clock::now();
        const Clock::time_point until = now + _pace.took(fetched, control.speed_limit(), now);
        while (Clock::now() < until && !control.paused() && !control.cancelled()) {
            std::this_thread::sleep_for(
                std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(50)));
        }
    }

    // The bytes fetched for the chunk: none when it was kept already.
    std::uint64_t fetch_one(const chunks::ChunkRef& chunk, net::ConnectionPool& connections) {
        if (is_kept(_store, chunk)) {
            return 0;
        }
        const std::string what = chunks::store_path(chunk.digest);
        net::BytesResponse frame;
        try {
            // A chunk listed without its stored size may take what zstd
            // could make of the largest chunk.
            const std::uint64_t limit =
                chunk.stored_size != 0 ? chunk.stored_size : chunks::MAX_CHUNK + 1024;
            frame = net::request_bytes(net::expand_file_urls(what, {}, _store.roots),
                                       net::DOWNLOAD_TIMEOUT, _store.redirects, limit,
                                       net::NO_DEADLINE, &connections);
        } catch (const std::exception& error) {
            throw DeltaUnavailable(what + " could not be fetched: " + error.what());
        }
        std::string bytes;
        try {
            bytes = chunks::open_blob(frame.bytes, chunk.digest, chunk.size);
        } catch (const chunks::ChunkError& error) {
            throw DeltaUnavailable(error.what());
        }
        platform::ReplacementFile file(kept_chunk_path(_store, chunk.digest));
        file.write(bytes);
        // Kept chunks are checked again as files are put together; a chunk
        // lost to a crash is fetched again, so no flush to the disk here.
        file.commit(false);
        const std::lock_guard<std::mutex> guard(_lock);
        _done += frame.bytes.size();
        if (_progress) {
            _progress(_done, _total, net::url_host(frame.url));
        }
        return frame.bytes.size();
    }

    const DeltaPlan& _plan;
    const ChunkStore& _store;
    const ChunkProgress& _progress;
    const std::uint64_t _total;
    std::atomic<std::size_t> _next{0};
    std::atomic<bool> _failed{false};
    net::RatePace _pace;
    std::mutex _lock;
    std::uint64_t _done = 0;
};

} // namespace

fs::path kept_chunk_path(const ChunkStore& store, const chunks::Digest& digest) {
    return store.kept / chunks::to_hex(digest);
}

bool is_kept(const ChunkStore& store, const chunks::ChunkRef& chunk) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(kept_chunk_path(store, chunk.digest), error);
    return !error && size == chunk.size;
}

std::uint64_t bytes_to_fetch(const DeltaPlan& plan, const ChunkStore& store) {
    std::uint64_t bytes = 0;
    for (const chunks::ChunkRef& chunk : plan.missing) {
        if (!is_kept(store, chunk)) {
            bytes += chunk.stored_size != 0 ? chunk.stored_size : chunk.size;
        }
    }
    return bytes;
}

void fetch_missing_chunks(const DeltaPlan& plan, const ChunkStore& store,
                          const ChunkProgress& progress) {
    if (plan.missing.empty()) {
        return;
    }
    fs::create_directories(store.kept);
    Fetch fetch(plan, store, progress);
    run_on_threads(static_cast<unsigned>(std::min(FETCH_CONNECTIONS, plan.missing.size())),
                   [&fetch] { fetch.work(); });
}

void drop_kept_chunks(const DeltaPlan& plan, const ChunkStore& store) {
    for (const chunks::ChunkRef& chunk : plan.missing) {
        std::error_code ignored;
        fs::remove(kept_chunk_path(store, chunk.digest), ignored);
    }
}

} // namespace brenmoor::launcher
