#include "shared/platform/single_instance.h"

#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace brenmoor::platform {
namespace {

std::filesystem::path runtime_folder() {
    if (auto runtime = get_env("XDG_RUNTIME_DIR"); runtime && !runtime->empty()) {
        return path_from_utf8(*runtime);
    }
    std::error_code error;
    auto temp = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : temp;
}

} // namespace

InstanceClaim claim_single_instance(std::string_view name) {
    const auto lock_path = runtime_folder() / path_from_utf8(std::string(name) + ".lock");
    // O_CLOEXEC: the game started through Wine must not inherit the lock, or
    // it would keep the next launcher from starting after this one has ended.
    const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
