#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Starting other programs: console tools run hidden with their output
// captured, and programs started on their own, detached from the launcher.
namespace brenmoor::platform {

// Windows' CREATE_NO_WINDOW: a console program started with it gets no
// console window. (Spelled differently here because <windows.h> defines the
// plain name as a macro.)
inline constexpr std::uint32_t CREATE_NO_WINDOW_FLAG = 0x08000000;

struct CompletedProcess {
    // The exit status; on POSIX a process ended by a signal gives -signal.
    int exit_code = 0;
    // Standard output and error as UTF-8, bytes that do not decode dropped
    // (Windows decodes from the system's ANSI code page).
    std::string out;
    std::string err;
};

// Where a program named without a folder is taken from. Windows: one of the
// system's own tools, in the system folder ("cmd" gives
// C:\Windows\System32\cmd.exe), so that no file of that name beside the
// launcher, in the working folder or on PATH is ever started in its place.
// Elsewhere: the name as it is, looked up on PATH.
std::filesystem::path system_program(std::string_view name);

// Runs `command` (program, then arguments; no shell; a program without a
// folder is found by system_program()) with no window, its input empty and
// its output captured, and waits without a time limit for it to end. Throws
// std::system_error when it cannot be started; a non-zero exit status is no
// error.
CompletedProcess run_hidden(const std::vector<std::string>& command);

// Starts `command` (a program without a folder found by system_program()) in
// `working_dir` and returns as soon as it is running,
// without keeping a handle to it. The program inherits none of the launcher's
// handles (POSIX: its standard streams are the null device) and outlives it.
// Throws std::system_error when it cannot be started.
void start_detached(const std::vector<std::string>& command,
                    const std::filesystem::path& working_dir);

} // namespace brenmoor::platform
