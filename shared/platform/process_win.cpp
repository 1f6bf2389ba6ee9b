#include "shared/platform/encoding.h"
#include "shared/platform/process.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <windows.h>

namespace brenmoor::platform {
namespace {

static_assert(CREATE_NO_WINDOW_FLAG == CREATE_NO_WINDOW);

[[noreturn]] void throw_last_error(DWORD error, const std::string& what) {
    throw std::system_error(static_cast<int>(error), std::system_category(), what);
}

class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : _handle(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return _handle; }
    HANDLE* out() {
        reset();
        return &_handle;
    }
    void reset() {
        if (_handle != nullptr && _handle != INVALID_HANDLE_VALUE) {
            CloseHandle(_handle);
        }
        _handle = nullptr;
    }

private:
    HANDLE _handle = nullptr;
};

// One argument quoted so that CommandLineToArgvW and the C runtime read it
// back unchanged: backslashes double only where a quote follows them.
std::wstring quote_argument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

// The program to start, as CreateProcessW's application name: a bare name
// becomes the system's own tool, anything else stands as given. Passing the
// full path also keeps CreateProcessW from searching the launcher's folder
// and the working folder first.
std::filesystem::path application_path(const std::string& program) {
    const std::filesystem::path given = path_from_utf8(program);
    if (given.has_parent_path() || given.is_absolute()) {
        return given;
    }
    return system_program(program);
}

std::wstring command_line(const std::vector<std::string>& command) {
    std::wstring line;
    for (const std::string& argument : command) {
        if (!line.empty()) {
            line += L' ';
        }
        line += quote_argument(path_from_utf8(argument).wstring());
    }
    return line;
}

// A pipe whose write end the child inherits; the read end stays ours.
void create_output_pipe(Handle& read_end, Handle& write_end) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(read_end.out(), write_end.out(), &inheritable, 0)) {
        throw_last_error(GetLastError(), "Cannot create a pipe");
    }
    SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
}

std::string read_all(HANDLE pipe) {
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    // ReadFile fails with ERROR_BROKEN_PIPE once the child has closed its end.
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
}

// Console tools write in the ANSI code page; characters that do not decode
// come back as U+FFFD and are dropped.
std::string ansi_to_utf8(const std::string& bytes) {
    if (bytes.empty()) {
        return {};
    }
    const int size = static_cast<int>(bytes.size());
    const int wide_length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), wide_length);
    wide.erase(std::remove(wide.begin(), wide.end(), L'\xFFFD'), wide.end());
    return path_to_utf8(std::filesystem::path(wide));
}

// Lets the child inherit exactly these handles and no other inheritable
// handle that another thread of the launcher may have open at this moment.
class InheritList {
public:
    explicit InheritList(std::vector<HANDLE> handles) : _handles(std::move(handles)) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        _storage.resize(size);
        _list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(_storage.data());
        if (!InitializeProcThreadAttributeList(_list, 1, 0, &size)) {
            throw_last_error(GetLastError(), "Cannot prepare a process");
        }
        if (!UpdateProcThreadAttribute(_list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, _handles.data(),
                                       _handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
            const DWORD error = GetLastError();
            DeleteProcThreadAttributeList(_list);
            throw_last_error(error, "Cannot prepare a process");
        }
    }
    ~InheritList() { DeleteProcThreadAttributeList(_list); }
    InheritList(const InheritList&) = delete;
    InheritList& operator=(const InheritList&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return _list; }

private:
    std::vector<HANDLE> _handles;
    std::vector<char> _storage;
    LPPROC_THREAD_ATTRIBUTE_LIST _list = nullptr;
};

} // namespace

std::filesystem::path system_program(std::string_view name) {
    std::wstring folder(MAX_PATH, L'\0');
    UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length > folder.size()) {
        folder.resize(length);
        length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    }
    if (length == 0) {
        throw_last_error(GetLastError(), "Cannot find the system folder");
    }
    folder.resize(length);
    std::filesystem::path program = std::filesystem::path(folder) / path_from_utf8(name);
    if (program.extension().empty()) {
        program += L".exe";
    }
    return program;
}

CompletedProcess run_hidden(const std::vector<std::string>& command) {
    if (command.empty()) {
        throw std::invalid_argument("run_hidden: empty command");
    }
    Handle out_read;
    Handle out_write;
    Handle err_read;
    Handle err_write;
    create_output_pipe(out_read, out_write);
    create_output_pipe(err_read, err_write);
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr));
    if (input.get() == INVALID_HANDLE_VALUE) {
        throw_last_error(GetLastError(), "Cannot open NUL");
    }

    InheritList inherit({input.get(), out_write.get(), err_write.get()});
    STARTUPINFOEXW info{};
    info.StartupInfo.cb = sizeof info;
    // Shown with wShowWindow 0 (SW_HIDE): no window flashes up.
    info.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    info.StartupInfo.wShowWindow = SW_HIDE;
    info.StartupInfo.hStdInput = input.get();
    info.StartupInfo.hStdOutput = out_write.get();
    info.StartupInfo.hStdError = err_write.get();
    info.lpAttributeList = inherit.get();

    const std::wstring application = application_path(command.front()).wstring();
    std::wstring line = command_line(command);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                        &info.StartupInfo, &process)) {
        throw_last_error(GetLastError(), "Cannot start " + command.front());
    }
    Handle process_handle(process.hProcess);
    Handle thread_handle(process.hThread);
    // Our copies of the write ends must go, or the pipes never report their end.
    out_write.reset();
    err_write.reset();
    input.reset();

    std::string err_bytes;
    std::thread err_reader([&] { err_bytes = read_all(err_read.get()); });
    std::string out_bytes = read_all(out_read.get());
    err_reader.join();

    WaitForSingleObject(process_handle.get(), INFINITE);
    DWORD exit_code = 0;
    GetExitCodeProcess(process_handle.get(), &exit_code);
    return {static_cast<int>(exit_code), ansi_to_utf8(out_bytes), ansi_to_utf8(err_bytes)};
}

void start_detached(const std::vector<std::string>& command,
                    const std::filesystem::path& working_dir) {
    if (command.empty()) {
        throw std::invalid_argument("start_detached: empty command");
    }
    // The program's path is passed as the application name too, so that no
    // search (current folder first) can pick another program of that name.
    const std::wstring application = application_path(command.front()).wstring();
    std::wstring line = command_line(command);
    STARTUPINFOW info{};
    info.cb = sizeof info;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        working_dir.c_str(), &info, &process)) {
        throw_last_error(GetLastError(), "Cannot start " + command.front());
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace brenmoor::platform
