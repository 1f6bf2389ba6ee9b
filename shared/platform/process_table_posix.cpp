/*
 * Lists the running processes by reading /proc and sends signals to them. Each numeric folder is
 * one process: its stat file gives the kernel's name and state, and its cmdline file gives the
 * image name. A process that ends between listing and reading is skipped rather than reported as
 * an error.
 */
#include "shared/platform/process_table.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <signal.h>
#include <sys/types.h>

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_small_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::optional<std::int64_t> pid_of(const std::string& folder_name) {
    // Non-numeric entries such as "self" are not processes and are skipped.
    if (folder_name.empty() || folder_name.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoll(folder_name);
}

// /proc/{pid}/stat reads "pid (comm) state ...", and comm may itself hold
// blanks and parentheses, so the name ends at the last ")".
std::optional<ProcessEntry> read_stat(std::int64_t pid, const fs::path& folder) {
    const std::optional<std::string> stat = read_small_file(folder / "stat");
    if (!stat) {
        return std::nullopt; // ended while we looked
    }
    const std::size_t open = stat->find('(');
    const std::size_t close = stat->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open ||
        close + 2 >= stat->size()) {
        return std::nullopt;
    }
    // The state letter follows the closing parenthesis and a blank: in "42 (my (app)) S 1", the
    // last ")" ends the name "my (app)" and the state is 'S'.
    const char state = (*stat)[close + 2];
    if (state == 'Z' || state == 'X') {
        return std::nullopt; // no longer running, only waiting to be reaped
    }
    ProcessEntry entry;
    entry.pid = pid;
    entry.command_name = stat->substr(open + 1, close - open - 1);
    return entry;
}

std::string image_name_of(const fs::path& folder) {
    const std::optional<std::string> cmdline = read_small_file(folder / "cmdline");
    if (!cmdline) {
        return {};
    }
    // cmdline holds the arguments separated by NUL bytes; "/usr/bin/game\0--x" gives "game", and
    // an empty cmdline gives an empty name.
    const std::string first = cmdline->substr(0, cmdline->find('\0'));
    const std::size_t separator = first.find_last_of("/\\");
    return separator == std::string::npos ? first : first.substr(separator + 1);
}

} // namespace

std::vector<ProcessEntry> list_processes() {
    std::vector<ProcessEntry> processes;
    // A /proc that cannot be read throws filesystem_error out of this loop, while unreadable files
    // of one process only leave that process out.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::optional<std::int64_t> pid = pid_of(entry.path().filename().string());
        if (!pid) {
            continue;
        }
        std::optional<ProcessEntry> process = read_stat(*pid, entry.path());
        if (process) {
            process->image_name = image_name_of(entry.path());
            processes.push_back(std::move(*process));
        }
    }
    return processes;
}

bool signal_process(std::int64_t pid, bool force) {
    // 0 and negative numbers would address whole process groups.
    if (pid <= 0) {
        return false;
    }
    // kill returns 0 only when the signal was sent.
    return ::kill(static_cast<pid_t>(pid), force ? SIGKILL : SIGTERM) == 0;
}

} // namespace brenmoor::platform
