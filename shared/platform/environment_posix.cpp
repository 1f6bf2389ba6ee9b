/*
 * The POSIX side of the environment helpers. Variables go through getenv and setenv, the home
 * folder comes from HOME or the password database, and the executable comes from /proc/self/exe.
 * The private temporary folder is made once per process and cached under a mutex.
 */
#include "shared/platform/environment.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace brenmoor::platform {

std::optional<std::string> get_env(std::string_view name) {
    // A string_view need not be NUL-terminated, so the name is copied into a std::string before
    // going to the C call.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

void set_env(std::string_view name, std::string_view value) {
    // The last argument, 1, makes setenv overwrite a value that is already set.
    if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot set " + std::string(name));
    }
}

void unset_env(std::string_view name) {
    ::unsetenv(std::string(name).c_str());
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

std::filesystem::path temporary_folder() {
    // The static path and mutex make the first call create the folder; every later or concurrent
    // call returns that same folder instead of making another.
    static std::mutex mutex;
    static std::filesystem::path made;
    const std::lock_guard lock(mutex);
    if (!made.empty()) {
        return made;
    }
    std::string base = get_env("TMPDIR").value_or("");
    if (base.empty()) {
        base = "/tmp";
    }
    // mkdtemp picks an unused name and makes the folder with mode 0700 in one
    // step, so nobody else can have made or entered it first.
    const std::string pattern = base + "/brenmoor-vantor-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated buffer rather
    // than the string's const data.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(),
                                "Cannot make a private temporary folder in " + base);
    }
    made = name.data();
    return made;
}

std::filesystem::path executable_path() {
    std::error_code error;
    // Where /proc/self/exe cannot be read, the result is an empty path rather than an exception.
    auto resolved = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return resolved;
}

} // namespace brenmoor::platform
