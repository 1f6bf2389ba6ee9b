#include "shared/platform/encoding.h"
#include "shared/platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

namespace brenmoor::platform {
namespace {

[[noreturn]] void throw_last_error(const std::string& what, const std::filesystem::path& path) {
    const DWORD error = GetLastError();
    throw std::system_error(static_cast<int>(error), std::system_category(),
                            what + " " + path_to_utf8(path));
}

std::filesystem::path unique_sibling(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = target;
    temp += L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter.fetch_add(1));
    return temp;
}

// Writes all of `bytes`, flushes them to disk and closes the handle; the
// error code of the first failure, or ERROR_SUCCESS.
DWORD write_and_close(HANDLE file, std::string_view bytes) {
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
    return error;
}

// The SID of the user this process runs as, in its text form.
std::wstring current_user_sid(const std::filesystem::path& for_path) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        throw_last_error("Cannot find the current user to protect", for_path);
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const BOOL read = GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    const DWORD error = GetLastError();
    CloseHandle(token);
    LPWSTR text = nullptr;
    if (!read ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        SetLastError(read ? GetLastError() : error);
        throw_last_error("Cannot find the current user to protect", for_path);
    }
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

HANDLE as_handle(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

FilePtr open_file(const std::filesystem::path& path, const char* mode) {
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    std::FILE* file = nullptr;
    if (_wfopen_s(&file, path.c_str(), wide_mode.c_str()) != 0 || file == nullptr) {
        throw std::system_error(errno, std::generic_category(),
                                "Cannot open " + path_to_utf8(path));
    }
    return FilePtr(file);
}

void replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    // MoveFileExW replaces the target in one step when nobody has it open.
    // When a reader holds it open sharing delete access (web servers do),
    // ReplaceFileW swaps the new file in while the reader keeps the old
    // content; the old file goes to a named backup that is deleted at once
    // (Wine invents and then leaks a backup file of its own when none is
    // named). A reader without delete sharing (an indexer or a virus scanner
    // taking a look) blocks both, so they are retried for about a second.
    constexpr int ATTEMPTS = 20;
    constexpr DWORD PAUSE_MS = 50;
    std::filesystem::path backup = unique_sibling(to);
    backup += L".old";
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED &&
            ReplaceFileW(to.c_str(), from.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS,
                         nullptr, nullptr)) {
            DeleteFileW(backup.c_str());
            return;
        }
        const bool transient = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                               error == ERROR_LOCK_VIOLATION;
        if (!transient || attempt == ATTEMPTS) {
            SetLastError(error);
            throw_last_error("Cannot replace", to);
        }
        Sleep(PAUSE_MS);
    }
}

ReplacementFile::ReplacementFile(std::filesystem::path target)
    : _target(std::move(target)), _temp(unique_sibling(_target)) {
    // CREATE_NEW fails on anything already at the name, a link included.
    HANDLE file = CreateFileW(_temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw_last_error("Cannot create a file beside", _target);
    }
    _file = reinterpret_cast<std::intptr_t>(file);
    _open = true;
}

ReplacementFile::~ReplacementFile() {
    if (_open) {
        CloseHandle(as_handle(_file));
        DeleteFileW(_temp.c_str());
    }
}

void ReplacementFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(as_handle(_file), bytes.data(), piece, &written, nullptr)) {
            throw_last_error("Cannot write", _temp);
        }
        bytes.remove_prefix(written);
    }
}

void ReplacementFile::close_file() {
    _open = false;
    if (!CloseHandle(as_handle(_file))) {
        throw_last_error("Cannot close", _temp);
    }
}

void ReplacementFile::commit(bool durable) {
    try {
        if (durable && !FlushFileBuffers(as_handle(_file))) {
            throw_last_error("Cannot flush", _temp);
        }
        close_file();
        replace_file(_temp, _target);
    } catch (...) {
        if (_open) {
            CloseHandle(as_handle(_file));
            _open = false;
        }
        DeleteFileW(_temp.c_str());
        throw;
    }
}

void create_private_file(const std::filesystem::path& path, std::string_view bytes) {
    // A protected access list with a single entry: full access for this
    // user, nothing inherited from the folder, nobody else.
    const std::wstring sddl = L"D:P(A;;FA;;;" + current_user_sid(path) + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        throw_last_error("Cannot describe the permissions of", path);
    }
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD create_error = GetLastError();
    LocalFree(descriptor);
    if (file == INVALID_HANDLE_VALUE) {
        if (create_error == ERROR_FILE_EXISTS || create_error == ERROR_ALREADY_EXISTS) {
            throw std::system_error(std::make_error_code(std::errc::file_exists),
                                    "Cannot create " + path_to_utf8(path));
        }
        SetLastError(create_error);
        throw_last_error("Cannot create", path);
    }
    const DWORD error = write_and_close(file, bytes);
    if (error != ERROR_SUCCESS) {
        DeleteFileW(path.c_str());
        SetLastError(error);
        throw_last_error("Cannot write", path);
    }
}

} // namespace brenmoor::platform
