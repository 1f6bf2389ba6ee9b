/*
 * Hashes files with MD5, and SHA-256 when asked, in a single read each, and hands the digests back
 * strictly in list order while up to `jobs` later files are read on async tasks. next() tops up a
 * window of futures running from _next to _next + jobs and then takes the future at _next. A
 * shared atomic flag, copied into each task, lets the destructor cut short reads nobody will
 * collect.
 */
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

FileDigest digest_unless_cancelled(const std::filesystem::path& path, bool with_sha256,
                                   const std::atomic<bool>* cancelled) {
    hashing::Md5 md5;
    hashing::Sha256 sha256;
    // The byte counts are ignored: the callback only throws HashCancelled once the flag is set,
    // which aborts hash_file partway through.
    const auto stop_when_cancelled = [cancelled](std::uint64_t, std::uint64_t) {
        if (cancelled != nullptr && cancelled->load(std::memory_order_relaxed)) {
            throw HashCancelled{};
        }
    };
    FileDigest digest;
    if (with_sha256) {
        digest.size = hashing::hash_file(path, {&md5, &sha256}, stop_when_cancelled);
        digest.sha256 = sha256.hex_digest();
    } else {
        digest.size = hashing::hash_file(path, {&md5}, stop_when_cancelled);
    }
    digest.md5 = md5.hex_digest();
    return digest;
}

} // namespace

unsigned default_hash_jobs() {
    // hardware_concurrency() may report 0 when it cannot tell, so at least one job is kept.
    return std::max(std::thread::hardware_concurrency(), 1u);
}

FileDigest digest_file(const std::filesystem::path& path, bool with_sha256) {
    return digest_unless_cancelled(path, with_sha256, nullptr);
}

FileHashQueue::FileHashQueue(std::vector<std::filesystem::path> files, unsigned jobs,
                             bool with_sha256)
    : _files(std::move(files)), _jobs(std::max(jobs, 1u)), _with_sha256(with_sha256),
      _cancelled(std::make_shared<std::atomic<bool>>(false)) {
    _pending.reserve(_files.size());
}

FileHashQueue::~FileHashQueue() {
    _cancelled->store(true);
    // Futures below _next were already taken by get(); the rest end early, and their HashCancelled
    // stays inside the future, never rethrown.
    for (std::size_t i = _next; i < _pending.size(); ++i) {
        _pending[i].wait();
    }
}

void FileHashQueue::launch_ahead() {
    // Example: with 10 files, _next 3 and _jobs 4, this leaves futures for indexes 0 to 6; near
    // the end of the list the window shrinks to the files left.
    const std::size_t end = std::min(_files.size(), _next + _jobs);
    while (_pending.size() < end) {
        // The path and the flag are copied into the task: it may outlive
        // nothing of ours, but copies keep it independent of the vectors.
        _pending.push_back(
            std::async(std::launch::async, [path = _files[_pending.size()], sha256 = _with_sha256,
                                            cancelled = _cancelled] {
                return digest_unless_cancelled(path, sha256, cancelled.get());
            }));
    }
}

FileDigest FileHashQueue::next() {
    if (_next >= _files.size()) {
        throw std::logic_error("FileHashQueue::next called past the end of the list");
    }
    if (_jobs <= 1) {
        return digest_file(_files[_next++], _with_sha256);
    }
    launch_ahead();
    // _next moves on before get() rethrows a read error, so the next call continues with the
    // following file.
    return _pending[_next++].get();
}

} // namespace brenmoor::publisher
