/*
 * Hashes a stream on a worker thread fed through a pool of SLOTS reusable buffers. The caller
 * takes an empty buffer, fills it and submits it; the worker hashes queued buffers in order and
 * returns each one to the free pool. One mutex and one condition variable guard the pool, the
 * queue and both stop flags. hex_digest joins the worker before it reads the digest.
 */
#include "shared/net/background_md5.h"

namespace brenmoor::net::detail {

BackgroundMd5::BackgroundMd5(std::size_t capacity) {
    _free.resize(SLOTS);
    for (auto& buffer : _free) {
        buffer.reserve(capacity);
    }
    _thread = std::thread([this] { hash_queued(); });
}

BackgroundMd5::~BackgroundMd5() {
    {
        const std::lock_guard lock(_mutex);
        // With _dropping set, the worker returns at its next wake without hashing what is still
        // queued.
        _dropping = true;
    }
    stop();
}

std::vector<char> BackgroundMd5::take_empty() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return !_free.empty(); });
    std::vector<char> buffer = std::move(_free.back());
    _free.pop_back();
    // clear keeps the reserved capacity, so the caller can fill the buffer without a new
    // allocation.
    buffer.clear();
    return buffer;
}

void BackgroundMd5::submit(std::vector<char> filled) {
    {
        const std::lock_guard lock(_mutex);
        _queued.push_back(std::move(filled));
    }
    _changed.notify_all();
}

std::string BackgroundMd5::hex_digest() {
    stop();
    return _md5.hex_digest();
}

void BackgroundMd5::stop() {
    {
        const std::lock_guard lock(_mutex);
        _closing = true;
    }
    _changed.notify_all();
    if (_thread.joinable()) {
        _thread.join();
    }
}

void BackgroundMd5::hash_queued() {
    for (;;) {
        std::vector<char> buffer;
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return !_queued.empty() || _closing; });
            // When closing, the queue is drained first unless the destructor dropped it, so
            // hex_digest covers every submitted buffer.
            if (_queued.empty() || _dropping) {
                return;
            }
            buffer = std::move(_queued.front());
            _queued.pop_front();
        }
        _md5.update(buffer.data(), buffer.size());
        {
            const std::lock_guard lock(_mutex);
            _free.push_back(std::move(buffer));
        }
        _changed.notify_all();
    }
}

} // namespace brenmoor::net::detail
