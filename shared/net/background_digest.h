#pragma once

// Internal to the net module: the digests of a stream, computed on a thread
// of their own so that a download's receiving thread does not wait for them.
#include "shared/hashing.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace brenmoor::net::detail {

// Which digests a stream gets.
struct DigestChoice {
    bool md5 = false;
    bool sha256 = false;
};

// The digests of a whole stream, as lower-case hexadecimal digits; "" for
// one that was not chosen.
struct Digests {
    std::string md5;
    std::string sha256;
};

// A digest runs at about the speed a fast connection delivers, so hashing in
// line would nearly double the time of a download on a fast link. Here the
// caller fills buffers it borrows from the hasher and hands them back for
// hashing, so the bytes are never copied again; memory stays bounded at SLOTS
// buffers, and the caller waits when all of them are queued. Both digests
// read each buffer while it is in the cache, so a second one costs its own
// arithmetic and no second pass over the data.
class BackgroundDigest {
public:
    static constexpr std::size_t SLOTS = 8;

    // Buffers come with room for `capacity` bytes.
    BackgroundDigest(std::size_t capacity, DigestChoice choice);
    // Stops the hashing thread, dropping what still waits.
    ~BackgroundDigest();
    BackgroundDigest(const BackgroundDigest&) = delete;
    BackgroundDigest& operator=(const BackgroundDigest&) = delete;

    // An empty buffer to fill; waits while every buffer is queued.
    std::vector<char> take_empty();

    // Queues a filled buffer; its bytes follow those queued before.
    void submit(std::vector<char> filled);

    // The digests of everything submitted, once the hashing thread has
    // caught up. Ends the stream.
    Digests hex_digests();

private:
    void hash_queued();
    void stop();

    // Touched by the hashing thread only, until it ends.
    std::optional<hashing::Md5> _md5;
    std::optional<hashing::Sha256> _sha256;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::vector<char>> _free;
    std::deque<std::vector<char>> _queued;
    bool _closing = false;
    bool _dropping = false;
    std::thread _thread;
};

} // namespace brenmoor::net::detail
