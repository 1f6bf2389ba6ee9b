/*
 * The Windows side of the environment helpers. Every name and value crosses to the wide-character
 * API as UTF-16 through the path conversions, so non-ASCII text survives. set_env and unset_env
 * change both the process environment block and the C runtime's copy, so that child processes and
 * getenv agree.
 */
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>
#include <windows.h>

namespace brenmoor::platform {
namespace {

// path_from_utf8 reads the text as UTF-8, and wstring() yields it as UTF-16 for the W functions.
std::wstring widen(std::string_view text) {
    return path_from_utf8(text).wstring();
}

} // namespace

std::optional<std::string> get_env(std::string_view name) {
    const std::wstring wide_name = widen(name);
    // Clearing the last error first means an ERROR_ENVVAR_NOT_FOUND left over from an earlier call
    // cannot make a variable set to empty look unset.
    SetLastError(ERROR_SUCCESS);
    // With no buffer, the call returns the size needed, counting the terminating NUL.
    DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (needed == 0) {
        // Zero means either "not set" or "set to the empty string".
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
            return std::nullopt;
        }
        return std::string();
    }
    std::vector<wchar_t> buffer(needed);
    // On success the second call returns the count without the NUL, so exactly that many
    // characters are copied.
    DWORD written = GetEnvironmentVariableW(wide_name.c_str(), buffer.data(), needed);
    return path_to_utf8(std::filesystem::path(std::wstring(buffer.data(), written)));
}

void set_env(std::string_view name, std::string_view value) {
    const std::wstring wide_name = widen(name);
    const std::wstring wide_value = widen(value);
    // The process's environment block is what CreateProcessW hands on; the
    // C runtime keeps a copy of its own, refreshed for getenv's callers.
    if (!SetEnvironmentVariableW(wide_name.c_str(), wide_value.c_str())) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "cannot set " + std::string(name));
    }
    // This runs only after the process block has accepted the value, so both copies receive the
    // same value.
    _wputenv_s(wide_name.c_str(), wide_value.c_str());
}

void unset_env(std::string_view name) {
    const std::wstring wide_name = widen(name);
    SetEnvironmentVariableW(wide_name.c_str(), nullptr);
    _wputenv_s(wide_name.c_str(), L""); // an empty value removes it from the C runtime's copy
}

std::filesystem::path home_dir() {
    if (auto profile = get_env("USERPROFILE"); profile && !profile->empty()) {
        return path_from_utf8(*profile);
    }
    auto drive = get_env("HOMEDRIVE");
    auto rest = get_env("HOMEPATH");
    // Both variables must be set; they are joined as they are, because HOMEPATH is given from the
    // root of HOMEDRIVE.
    if (drive && rest) {
        return path_from_utf8(*drive + *rest);
    }
    return {};
}

std::filesystem::path temporary_folder() {
    if (auto temp = get_env("TEMP"); temp && !temp->empty()) {
        return path_from_utf8(*temp);
    }
    // current_path() throws filesystem_error if the working folder cannot be read.
    return std::filesystem::current_path();
}

std::filesystem::path executable_path() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A result equal to the buffer size means the path was cut off, so the buffer doubles
        // (260, 520, ...) and the call is retried; a shorter result is complete.
        if (length < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace brenmoor::platform
