#include "shared/publish/file_hash_queue.h"

#include "shared/hashing.h"
#include "shared/publish/publisher.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace brenmoor::publisher {
namespace {

// Thrown from the progress callback to stop a read-ahead nobody will collect.
struct HashCancelled {};

FileDigest digest_unless_cancelled(const std::filesystem::path& path,
                                   const std::atomic<bool>* cancelled) {
    FileDigest digest;
    digest.md5 = hashing::md5_file(path, [&](std::uint64_t done, std::uint64_t) {
        digest.size = done;
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed)) {
            throw HashCancelled{};
        }
    });
    return digest;
}

} // namespace

unsigned default_hash_jobs() {
    return std::max(std::thread::hardware_concurrency(), 1u);
}

FileDigest digest_file(const std::filesystem::path& path) {
    return digest_unless_cancelled(path, nullptr);
}

FileHashQueue::FileHashQueue(std::vector<std::filesystem::path> files, unsigned jobs)
    : _files(std::move(files)), _jobs(std::max(jobs, 1u)),
      _cancelled(std::make_shared<std::atomic<bool>>(false)) {
    _pending.reserve(_files.size());
}

FileHashQueue::~FileHashQueue() {
    _cancelled->store(true);
    for (std::size_t i = _next; i < _pending.size(); ++i) {
        _pending[i].wait();
    }
}

void FileHashQueue::launch_ahead() {
    const std::size_t end = std::min(_files.size(), _next + _jobs);
    while (_pending.size() < end) {
        // The path and the flag are copied into the task: it may outlive
        // nothing of ours, but copies keep it independent of the vectors.
        _pending.push_back(std::async(std::launch::async,
                                      [path = _files[_pending.size()], cancelled = _cancelled] {
                                          return digest_unless_cancelled(path, cancelled.get());
                                      }));
    }
}

FileDigest FileHashQueue::next() {
    if (_next >= _files.size()) {
        throw std::logic_error("FileHashQueue::next called past the end of the list");
    }
    if (_jobs <= 1) {
        return digest_file(_files[_next++]);
    }
    launch_ahead();
    return _pending[_next++].get();
}

} // namespace brenmoor::publisher
