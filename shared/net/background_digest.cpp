/*
 * Runs one hashing thread fed through two lists under one mutex: take_empty hands out buffers from
 * _free, submit appends filled ones to _queued, and hash_queued passes each queued buffer through
 * the chosen digests and returns it to _free, one condition variable waking either side.
 * hex_digests and the destructor both go through stop, which sets _closing and joins the thread;
 * the destructor also sets _dropping first, so buffers still queued are abandoned.
 */
#include "shared/net/background_digest.h"

namespace brenmoor::net::detail {

BackgroundDigest::BackgroundDigest(std::size_t capacity, DigestChoice choice) {
    if (choice.md5) {
        _md5.emplace();
    }
    if (choice.sha256) {
        _sha256.emplace();
    }
    _free.resize(SLOTS);
    for (auto& buffer : _free) {
        buffer.reserve(capacity);
    }
    // Started last, once the digests and buffers it uses exist.
    _thread = std::thread([this] { hash_queued(); });
}

BackgroundDigest::~BackgroundDigest() {
    {
        const std::lock_guard lock(_mutex);
        _dropping = true;
    }
    stop();
}

std::vector<char> BackgroundDigest::take_empty() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return !_free.empty(); });
    std::vector<char> buffer = std::move(_free.back());
    _free.pop_back();
    // clear keeps the buffer's capacity, so the caller can fill it without a new allocation.
    buffer.clear();
    return buffer;
}

void BackgroundDigest::submit(std::vector<char> filled) {
    {
        const std::lock_guard lock(_mutex);
        _queued.push_back(std::move(filled));
    }
    _changed.notify_all();
}

Digests BackgroundDigest::hex_digests() {
    // The thread has been joined by now, so the digests are read without the lock.
    stop();
    Digests digests;
    if (_md5) {
        digests.md5 = _md5->hex_digest();
    }
    if (_sha256) {
        digests.sha256 = _sha256->hex_digest();
    }
    return digests;
}

void BackgroundDigest::stop() {
    {
        const std::lock_guard lock(_mutex);
        _closing = true;
    }
    _changed.notify_all();
    if (_thread.joinable()) {
        _thread.join();
    }
}

void BackgroundDigest::hash_queued() {
    for (;;) {
        std::vector<char> buffer;
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return !_queued.empty() || _closing; });
            // With _closing set but buffers still queued and no drop asked for, the thread keeps
            // hashing until the queue is empty; that is how hex_digests covers every submitted
            // byte.
            if (_queued.empty() || _dropping) {
                return;
            }
            buffer = std::move(_queued.front());
            _queued.pop_front();
        }
        if (_md5) {
            _md5->update(buffer.data(), buffer.size());
        }
        if (_sha256) {
            _sha256->update(buffer.data(), buffer.size());
        }
        {
            const std::lock_guard lock(_mutex);
            _free.push_back(std::move(buffer));
        }
        _changed.notify_all();
    }
}

} // namespace brenmoor::net::detail
