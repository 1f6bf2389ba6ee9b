#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/platform/single_instance.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brenmoor::platform {
namespace {

// A folder of this user's own in the shared temporary folder, for systems
// without a runtime folder: made with mode 0700, and taken only when it is
// a real folder (no link), owned by this user and closed to everyone else,
// so nobody else can have made it first to hold or replace the lock.
std::optional<std::filesystem::path> private_folder_in_temp() {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) {
        temp = "/tmp";
    }
    const std::filesystem::path folder = temp / ("brenmoor-vantor-" + std::to_string(::getuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::getuid() || (status.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return folder;
}

// The user's runtime folder ($XDG_RUNTIME_DIR, private to the user by its
// definition), or a private folder in the temporary folder without one.
std::optional<std::filesystem::path> runtime_folder() {
    if (auto runtime = get_env("XDG_RUNTIME_DIR"); runtime && !runtime->empty()) {
        return path_from_utf8(*runtime);
    }
    return private_folder_in_temp();
}

} // namespace

InstanceClaim claim_single_instance(std::string_view name) {
    const std::optional<std::filesystem::path> folder = runtime_folder();
    if (!folder) {
        return InstanceClaim::unavailable;
    }
    const auto lock_path = *folder / path_from_utf8(std::string(name) + ".lock");
    // O_CLOEXEC: the game started through Wine must not inherit the lock, or
    // it would keep the next launcher from starting after this one has ended.
    // O_NOFOLLOW: a link planted at the lock's name is never followed.
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return InstanceClaim::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // The descriptor stays open on purpose: the claim lives as long as the
        // process and the system releases it however the process ends.
        return InstanceClaim::acquired;
    }
    const int reason = errno;
    ::close(fd);
    return reason == EWOULDBLOCK ? InstanceClaim::already_running : InstanceClaim::unavailable;
}

bool show_native_information(std::string_view, std::string_view) {
    return false;
}

} // namespace brenmoor::platform
