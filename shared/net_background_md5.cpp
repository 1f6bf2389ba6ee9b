/*
 * Computes an MD5 on a worker thread, so the caller only copies bytes. update copies pieces into a
 * fixed set of preallocated buffers and queues them, and the worker hashes them in order and
 * returns each buffer to the free list. One mutex and condition variable guard both lists.
 * hex_digest waits until everything queued is hashed, while the destructor discards what is left.
 */
#include "shared/net_background_md5.h"

#include <algorithm>

namespace brenmoor::net::detail {

BackgroundMd5::BackgroundMd5(std::size_t max_piece)
    : _max_piece(std::max<std::size_t>(max_piece, 1)) {
    _free.resize(SLOTS);
    for (auto& slot : _free) {
        slot.reserve(_max_piece);
    }
    _thread = std::thread([this] { hash_queued(); });
}

BackgroundMd5::~BackgroundMd5() {
    {
        const std::lock_guard lock(_mutex);
        // Makes the worker return at once, leaving queued slots unhashed.
        _dropping = true;
    }
    stop();
}

void BackgroundMd5::update(std::string_view piece) {
    while (!piece.empty()) {
        std::vector<char> slot;
        {
            std::unique_lock lock(_mutex);
            // Blocks while every slot is queued, so a fast caller waits for the hasher instead of
            // using more memory.
            _changed.wait(lock, [this] { return !_free.empty(); });
            slot = std::move(_free.back());
            _free.pop_back();
        }
        const std::size_t length = std::min(piece.size(), _max_piece);
        slot.assign(piece.data(), piece.data() + length);
        piece.remove_prefix(length);
        {
            const std::lock_guard lock(_mutex);
            _queued.push_back(std::move(slot));
        }
        _changed.notify_all();
    }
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
        std::vector<char> slot;
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return !_queued.empty() || _closing; });
            // While not dropping, the worker returns only once the queue is empty, so hex_digest
            // covers every update.
            if (_queued.empty() || _dropping) {
                return;
            }
            slot = std::move(_queued.front());
            _queued.pop_front();
        }
        // Hashed outside the lock, so update can fill another slot meanwhile.
        _md5.update(slot.data(), slot.size());
        {
            const std::lock_guard lock(_mutex);
            _free.push_back(std::move(slot));
        }
        _changed.notify_all();
    }
}

} // namespace brenmoor::net::detail
