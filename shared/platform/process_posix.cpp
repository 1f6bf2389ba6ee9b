#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/platform/process.h"
#include "shared/text.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace brenmoor::platform {
namespace {

[[noreturn]] void throw_errno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return _fd; }
    void assign(int fd) {
        reset();
        _fd = fd;
    }
    void reset() {
        if (_fd >= 0) {
            ::close(_fd);
        }
        _fd = -1;
    }

private:
    int _fd = -1;
};

// Both ends close on exec; a child gets one only through an explicit dup.
struct Pipe {
    Fd read;
    Fd write;

    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw_errno(errno, "Cannot create a pipe");
        }
        read.assign(ends[0]);
        write.assign(ends[1]);
    }
};

// Reads both pipes to their end at once, so that a tool writing much to one
// of them never blocks while we wait on the other.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_errno(errno, "Cannot read a program's output");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1; // end of output (or a broken pipe): stop watching
                --open_count;
            }
        }
    }
}

int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw_errno(errno, "Cannot wait for a program");
        }
    }
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

std::vector<char*> argv_of(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& argument : command) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// The program's path the way execvp would find it, looked up before fork()
// because the child may only make async-signal-safe calls.
std::optional<std::string> find_program(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return program;
    }
    const std::string path = get_env("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = path.find(':', start);
        std::string folder = path.substr(start, colon - start);
        if (folder.empty()) {
            folder = ".";
        }
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        start = colon + 1;
    }
}

// In the grandchild: tells the parent why exec failed, then ends.
[[noreturn]] void report_and_exit(int report_fd) {
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(report_fd, &error, sizeof error);
    ::_exit(127);
}

// Runs in the forked child; only async-signal-safe calls from here on.
[[noreturn]] void exec_detached(const char* program, char* const* argv, const char* working_dir,
                                int null_fd, int report_fd) {
    ::setsid(); // its own session: no signal aimed at the launcher's group reaches it
    const pid_t grandchild = ::fork();
    if (grandchild != 0) {
        // The intermediate child ends at once, so the program is adopted by
        // init and never lingers as our zombie.
        if (grandchild < 0) {
            report_and_exit(report_fd);
        }
        ::_exit(0);
    }
    if (::chdir(working_dir) != 0) {
        report_and_exit(report_fd);
    }
    for (int standard = 0; standard < 3; ++standard) {
        if (::dup2(null_fd, standard) < 0) {
            report_and_exit(report_fd);
        }
    }
    // Keep only the report pipe (moved to 3, closed by exec) besides the
    // standard streams; every other descriptor of the launcher is closed.
    if (report_fd != 3) {
        if (::dup3(report_fd, 3, O_CLOEXEC) < 0) {
            report_and_exit(report_fd);
        }
        report_fd = 3;
    }
    if (::close_range(4, ~0U, 0) != 0) {
        const long limit = ::sysconf(_SC_OPEN_MAX);
        for (long fd = 4; fd < limit; ++fd) {
            ::close(static_cast<int>(fd));
        }
    }
    ::execve(program, argv, environ);
    report_and_exit(report_fd);
}

} // namespace

std::filesystem::path system_program(std::string_view name) {
    return std::filesystem::path(std::string(name));
}

CompletedProcess run_hidden(const std::vector<std::string>& command) {
    if (command.empty()) {
        throw std::invalid_argument("run_hidden: empty command");
    }
    Pipe out;
    Pipe err;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), 2);
    std::vector<char*> argv = argv_of(command);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawnp(&pid, command.front().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw_errno(spawned, "Cannot start " + command.front());
    }
    out.write.reset();
    err.write.reset();

    CompletedProcess result;
    drain(out.read.get(), err.read.get(), result.out, result.err);
    result.exit_code = wait_for(pid);
    result.out = text::drop_invalid_utf8(result.out);
    result.err = text::drop_invalid_utf8(result.err);
    return result;
}

void start_detached(const std::vector<std::string>& command,
                    const std::filesystem::path& working_dir) {
    if (command.empty()) {
        throw std::invalid_argument("start_detached: empty command");
    }
    const std::optional<std::string> program = find_program(command.front());
    if (!program) {
        throw_errno(ENOENT, "Cannot start " + command.front());
    }
    std::vector<char*> argv = argv_of(command);
    const std::string folder = path_to_utf8(working_dir);

    Fd null_fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (null_fd.get() < 0) {
        throw_errno(errno, "Cannot open /dev/null");
    }
    Pipe report;

    const pid_t child = ::fork();
    if (child < 0) {
        throw_errno(errno, "Cannot start " + command.front());
    }
    if (child == 0) {
        exec_detached(program->c_str(), argv.data(), folder.c_str(), null_fd.get(),
                      report.write.get());
    }
    report.write.reset();
    wait_for(child);

    // The report pipe closes on a successful exec; otherwise it carries errno.
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report.read.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof error)) {
        throw_errno(error, "Cannot start " + command.front() + " in " + folder);
    }
}

} // namespace brenmoor::platform
