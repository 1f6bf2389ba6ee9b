#include "shared/platform/single_instance.h"

#include "shared/platform/encoding.h"

#include <string>
#include <windows.h>

namespace brenmoor::platform {
namespace {

// Through the UTF-8 door of encoding.h, as everywhere else.
std::wstring widen(std::string_view text) {
    return path_from_utf8(text).wstring();
}

} // namespace

InstanceClaim claim_single_instance(std::string_view name) {
    // No "Global\\" or "Local\\" prefix: the name lives in the log-on
    // session's namespace. The handle is never closed; it lives as long as
    // the process.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, widen(name).c_str());
    if (mutex == nullptr) {
        return InstanceClaim::unavailable;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        return InstanceClaim::already_running;
    }
    return InstanceClaim::acquired;
}

bool show_native_information(std::string_view caption, std::string_view text) {
    MessageBoxW(nullptr, widen(text).c_str(), widen(caption).c_str(), MB_OK | MB_ICONINFORMATION);
    return true;
}

} // namespace brenmoor::platform
