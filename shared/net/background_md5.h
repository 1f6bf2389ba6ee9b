#pragma once

// Internal to the net module: MD5 of a stream, computed on a thread of its
// own so that a download's receiving thread does not wait for it.
#include "shared/hashing.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brenmoor::net::detail {

// MD5 runs at about the speed a fast connection delivers, so hashing in line
// would nearly double the time of a download on a fast link. Here the caller
// fills buffers it borrows from the hasher and hands them back for hashing,
// so the bytes are never copied again; memory stays bounded at SLOTS buffers,
// and the caller waits when all of them are queued.
class BackgroundMd5 {
public:
    static constexpr std::size_t SLOTS = 8;

    // Buffers come with room for `capacity` bytes.
    explicit BackgroundMd5(std::size_t capacity);
    // Stops the hashing thread, dropping what still waits.
    ~BackgroundMd5();
    BackgroundMd5(const BackgroundMd5&) = delete;
    BackgroundMd5& operator=(const BackgroundMd5&) = delete;

    // An empty buffer to fill; waits while every buffer is queued.
    std::vector<char> take_empty();

    // Queues a filled buffer; its bytes follow those queued before.
    void submit(std::vector<char> filled);

    // The digest of everything submitted, as 32 lower-case hexadecimal
    // digits, once the hashing thread has caught up. Ends the stream.
    std::string hex_digest();

private:
    void hash_queued();
    void stop();

    hashing::Md5 _md5; // touched by the hashing thread only, until it ends
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::vector<char>> _free;
    std::deque<std::vector<char>> _queued;
    bool _closing = false;
    bool _dropping = false;
    std::thread _thread;
};

} // namespace brenmoor::net::detail
