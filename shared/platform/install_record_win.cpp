#include "shared/platform/encoding.h"
#include "shared/platform/install_record.h"

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <windows.h>

namespace brenmoor::platform {
namespace {

struct KeyCloser {
    void operator()(HKEY key) const { RegCloseKey(key); }
};
using OpenKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// UTF-8 text as the wide text the registry holds, through the one door
// between the two.
std::wstring wide(std::string_view text) {
    return path_from_utf8(text).native();
}

// A REG_SZ value, or nothing when it is absent or of another type.
std::optional<std::wstring> read_text(HKEY key, const wchar_t* name) {
    DWORD bytes = 0;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

// Whether the record belongs to this copy: a portable copy, or a second one
// unpacked elsewhere, must not claim the installed one's version.
bool installed_here(HKEY key, const std::filesystem::path& executable) {
    auto location = read_text(key, L"InstallLocation");
    if (!location) {
        return false;
    }
    // The C runtime finds no folder by a name ending in a separator.
    while (!location->empty() && (location->back() == L'\\' || location->back() == L'/')) {
        location->pop_back();
    }
    if (location->empty()) {
        return false;
    }
    // equivalent() sees through letter case and short names, in which the
    // record may differ from the path the launcher was started by.
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(*location), executable.parent_path(),
                                       error) &&
           !error;
}

} // namespace

bool refresh_install_record(const std::filesystem::path& executable, std::string_view version,
                            std::string_view key) {
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(key).c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      &raw) != ERROR_SUCCESS) {
        return false;
    }
    const OpenKey record(raw);
    if (!installed_here(record.get(), executable)) {
        return false;
    }
    const std::wstring shown = wide(version);
    if (read_text(record.get(), L"DisplayVersion") == shown) {
        return true;
    }
    const auto bytes = static_cast<DWORD>((shown.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(record.get(), L"DisplayVersion", 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(shown.c_str()), bytes) == ERROR_SUCCESS;
}

} // namespace brenmoor::platform
