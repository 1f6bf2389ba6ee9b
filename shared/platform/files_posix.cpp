/*
 * Writes files on POSIX so that a target is either left as it was or wholly replaced, and creates
 * owner-only files that must not exist beforehand. A ReplacementFile opens a uniquely named
 * sibling of its target and takes any number of write calls. Its commit flushes if asked, then
 * closes the sibling and renames it over the target; a ReplacementFile dropped without commit
 * closes and deletes the sibling instead. Every failure becomes a std::system_error carrying errno
 * and the path.
 */
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace brenmoor::platform {
namespace {

[[noreturn]] void throw_errno(int error, const std::string& what,
                              const std::filesystem::path& path) {
    throw std::system_error(error, std::generic_category(), what + " " + path_to_utf8(path));
}

// A short write is not an error: if 10 bytes are passed and write returns 4, the remaining 6 go in
// the next pass, and EINTR only repeats the call.
void write_all(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_errno(errno, "Cannot write", path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

FilePtr open_file(const std::filesystem::path& path, const char* mode) {
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        throw_errno(errno, "Cannot open", path);
    }
    return FilePtr(file);
}

void replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throw_errno(errno, "Cannot replace", to);
    }
}

ReplacementFile::ReplacementFile(std::filesystem::path target)
    : _target(std::move(target)), _file(-1) {
    // O_EXCL with a fresh name instead of mkstemp: the file gets the usual
    // 0666-minus-umask permissions, and changing the umask (process-wide)
    // would race with other threads. O_EXCL also refuses a link at the name.
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    // Only EEXIST leads to another name, at most 100 tries; the pid keeps processes apart and the
    // shared atomic counter keeps threads apart, giving names such as "save.dat.tmp-1234-0".
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        _temp = _target;
        _temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        fd = ::open(_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        throw_errno(errno, "Cannot create a file beside", _target);
    }
    _file = fd;
    _open = true;
}

ReplacementFile::~ReplacementFile() {
    if (_open) {
        ::close(static_cast<int>(_file));
        ::unlink(_temp.c_str());
    }
}

void ReplacementFile::write(std::string_view bytes) {
    write_all(static_cast<int>(_file), bytes, _temp);
}

void ReplacementFile::close_file() {
    // Cleared before closing, so that neither commit's cleanup nor the destructor closes the
    // descriptor a second time after a failed close.
    _open = false;
    if (::close(static_cast<int>(_file)) != 0) {
        throw_errno(errno, "Cannot close", _temp);
    }
}

void ReplacementFile::commit(bool durable) {
    try {
        if (durable && ::fsync(static_cast<int>(_file)) != 0) {
            throw_errno(errno, "Cannot flush", _temp);
        }
        close_file();
        // rename replaces the target in one step, so readers see either the old file or the whole
        // new one.
        replace_file(_temp, _target);
    } catch (...) {
        // Still set only when the flush failed; the sibling is deleted on every failure.
        if (_open) {
            ::close(static_cast<int>(_file));
            _open = false;
        }
        ::unlink(_temp.c_str());
        throw;
    }
}

void create_private_file(const std::filesystem::path& path, std::string_view bytes) {
    // O_EXCL refuses any existing name, a dangling link included, so the key
    // can never land in a file someone else prepared.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        throw_errno(errno, "Cannot create", path);
    }
    try {
        // The umask can only take bits away from 0600, but make sure of it.
        if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
            throw_errno(errno, "Cannot restrict the permissions of", path);
        }
        write_all(fd, bytes, path);
        if (::fsync(fd) != 0) {
            throw_errno(errno, "Cannot flush", path);
        }
    } catch (...) {
        ::close(fd);
        ::unlink(path.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        // Saved first because unlink may overwrite errno.
        const int error = errno;
        ::unlink(path.c_str());
        throw_errno(error, "Cannot close", path);
    }
}

} // namespace brenmoor::platform
