#include "shared/platform/files.h"

#include "shared/platform/encoding.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <windows.h>

namespace brenmoor::platform {
namespace {

[[noreturn]] void throw_last_error(const std::string& what, const std::filesystem::path& path) {
    const DWORD error = GetLastError();
    throw std::system_error(static_cast<int>(error), std::system_category(),
                            what + " " + path_to_utf8(path));
}

std::filesystem::path unique_sibling(const std::filesystem::path& target) {
    std::filesystem::path temp = target;
    temp += L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64());
    return temp;
}

} // namespace

FilePtr open_file(const std::filesystem::path& path, const char* mode) {
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    std::FILE* file = nullptr;
    if (_wfopen_s(&file, path.c_str(), wide_mode.c_str()) != 0 || file == nullptr) {
        throw std::system_error(errno, std::generic_category(), "Cannot open " + path_to_utf8(path));
    }
    return FilePtr(file);
}

void replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    // MoveFileExW replaces the target even when a reader holds it open with
    // FILE_SHARE_DELETE (as the C runtime and .NET do); ReplaceFileW covers
    // readers that did not share delete access, by swapping the contents.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return;
    }
    if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        return;
    }
    throw_last_error("Cannot replace", to);
}

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
    const std::filesystem::path temp = unique_sibling(target);
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw_last_error("Cannot create a file beside", target);
    }
    bool ok = true;
    while (ok && !bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data(), piece, &written, nullptr) != 0;
        bytes.remove_prefix(written);
    }
    ok = ok && FlushFileBuffers(file) != 0;
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(temp.c_str());
        SetLastError(error);
        throw_last_error("Cannot write", temp);
    }
    try {
        replace_file(temp, target);
    } catch (...) {
        DeleteFileW(temp.c_str());
        throw;
    }
}

} // namespace brenmoor::platform
