#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The process table of a POSIX system (Linux: /proc) and signals to its
// processes. Windows has no use for it: there the game module asks the
// system's own tools, tasklist and taskkill.
namespace brenmoor::platform {

struct ProcessEntry {
    std::int64_t pid = 0;
    // The kernel's short name (at most 15 characters on Linux).
    std::string command_name;
    // The last component of the first argument, split at "/" and "\": the
    // executable's name as started, also for Windows programs under Wine.
    std::string image_name;
};

// Every live process (zombies left out) the system lets us see. Throws
// std::filesystem::filesystem_error when the table cannot be read at all.
std::vector<ProcessEntry> list_processes();

// Sends TERM, or KILL when `force` is set. False when the process is gone or
// may not be signalled.
bool signal_process(std::int64_t pid, bool force);

} // namespace brenmoor::platform
