#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

// Hashes a list of files in order, with the next files already being read on
// helper threads while the caller handles the current one. The caller sees
// results strictly in list order, so its log reads as if it hashed one file
// after the other.
namespace brenmoor::publisher {

struct FileDigest {
    std::string md5;        // 32 lower-case hex digits
    std::string sha256;     // 64 lower-case hex digits, or "" when not asked for
    std::uint64_t size = 0; // bytes hashed
};

// The file's digests and the number of bytes it held while being read, in
// one reading; SHA-256 too when a signed release needs it.
FileDigest digest_file(const std::filesystem::path& path, bool with_sha256 = false);

class FileHashQueue {
public:
    // `jobs` files are hashed at the same time (0 counts as 1); with one,
    // every file is hashed on the calling thread inside next(). SHA-256 is
    // computed beside MD5 when `with_sha256` is set.
    FileHashQueue(std::vector<std::filesystem::path> files, unsigned jobs,
                  bool with_sha256 = false);
    // Stops the files still being read ahead and waits for their threads.
    ~FileHashQueue();
    FileHashQueue(const FileHashQueue&) = delete;
    FileHashQueue& operator=(const FileHashQueue&) = delete;

    // The digest of the next file in list order; rethrows its read error.
    FileDigest next();

private:
    void launch_ahead();

    std::vector<std::filesystem::path> _files;
    std::vector<std::future<FileDigest>> _pending;
    std::size_t _next = 0;
    unsigned _jobs;
    bool _with_sha256;
    std::shared_ptr<std::atomic<bool>> _cancelled;
};

} // namespace brenmoor::publisher
