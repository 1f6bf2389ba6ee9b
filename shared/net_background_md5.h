#pragma once

// Internal to the net module: MD5 of a stream, computed on a thread of its
// own so that a download's receiving thread pays only for a copy.
#include "shared/hashing.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brenmoor::net::detail {

// MD5 runs at about the speed a fast connection delivers, so hashing in line
// would nearly double the time of a download on a fast link. Here the pieces
// queue for a hashing thread instead: memory stays bounded (SLOTS pieces of
// at most `max_piece` bytes), and a full queue makes update() wait.
class BackgroundMd5 {
public:
    static constexpr std::size_t SLOTS = 8;

    explicit BackgroundMd5(std::size_t max_piece);
    // Stops the hashing thread, dropping what still waits.
    ~BackgroundMd5();
    BackgroundMd5(const BackgroundMd5&) = delete;
    BackgroundMd5& operator=(const BackgroundMd5&) = delete;

    // Queues a copy of the piece; pieces longer than `max_piece` are split.
    void update(std::string_view piece);

    // The digest of everything queued, as 32 lower-case hexadecimal digits,
    // once the hashing thread has caught up. Ends the stream.
    std::string hex_digest();

private:
    void hash_queued();
    void stop();

    std::size_t _max_piece;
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
