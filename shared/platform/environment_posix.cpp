#include "shared/platform/environment.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace brenmoor::platform {

std::optional<std::string> get_env(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::filesystem::path home_dir() {
    if (auto home = get_env("HOME"); home && !home->empty()) {
        return std::filesystem::path(*home);
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return std::filesystem::path(entry->pw_dir);
    }
    return {};
}

std::filesystem::path executable_path() {
    std::error_code error;
    auto resolved = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return resolved;
}

} // namespace brenmoor::platform
