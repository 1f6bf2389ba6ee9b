#include "shared/platform/encoding.h"
#include "shared/platform/self_replace.h"

#include <cerrno>
#include <cstdio>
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

// A rename lives in the folder's entries: without flushing the folder, a
// power cut soon after could bring back the old name.
void flush_folder(const std::filesystem::path& file) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the rename itself has already succeeded
        ::close(fd);
    }
}

} // namespace

void move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        throw_errno(errno, "Cannot move", from);
    }
    flush_folder(to);
}

void make_runnable(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        throw_errno(errno, "Cannot read the permissions of", file);
    }
    // Execute wherever read is allowed: the owner, and the group and others
    // exactly as far as they could read the file already.
    const mode_t readers = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    const mode_t mode = (info.st_mode & 07777) | S_IXUSR | (readers >> 2);
    if (::chmod(file.c_str(), mode) != 0) {
        throw_errno(errno, "Cannot make runnable", file);
    }
}

} // namespace brenmoor::platform
