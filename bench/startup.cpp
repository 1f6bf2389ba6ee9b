// The launcher's start-up figures, measured on a real launcher process:
// fork, exec this tool's `startup-child` (which runs the launcher's own
// run_launcher), and compare the monotonic clock before the fork with the
// child's clock at its first painted frame.
#include "bench/startup.h"

#include "launcher/gui/launcher_app.h"
#include "launcher/gui/launcher_main.h"

#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brenmoor::bench {
namespace {

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            long value = 0;
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

// Notes the moment the window's first paint cycle has finished.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(int idle_seconds) : _idle_seconds(idle_seconds) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && _painted_ns == 0) {
            // Runs once the whole paint and flush of this frame is done.
            QTimer::singleShot(0, this, [this, watched] { painted(static_cast<QWidget*>(watched)); });
            _painted_ns = -1;
        }
        return false;
    }

private:
    void painted(QWidget* window) {
        _painted_ns = monotonic_ns();
        _painted_cpu = cpu_seconds();
        // The first second holds the start-up timers; idle starts after it.
        QTimer::singleShot(1000, this, [this, window] {
            const double cpu_before = cpu_seconds();
            const long long wall_before = monotonic_ns();
            QTimer::singleShot(_idle_seconds * 1000, this, [this, window, cpu_before, wall_before] {
                const double wall = (monotonic_ns() - wall_before) / 1e9;
                const double idle = 100.0 * (cpu_seconds() - cpu_before) / wall;
                std::printf("%lld %.4f %.3f %ld %ld\n", _painted_ns, _painted_cpu, idle,
                            status_kib("VmRSS:"), status_kib("VmHWM:"));
                std::fflush(stdout);
                window->close();
            });
        });
    }

    int _idle_seconds;
    long long _painted_ns = 0;
    double _painted_cpu = 0;
};

} // namespace

int run_startup_child(const std::vector<std::string>& args) {
    const int idle_seconds = args.empty() ? 5 : std::max(1, std::atoi(args[0].c_str()));
    static FirstPaint watcher(idle_seconds);
    launcher::LaunchHooks hooks;
    hooks.after_show = [](launcher::LauncherApp& window) { window.installEventFilter(&watcher); };
    static char name[] = "brenmoor-bench";
    static char* argv[] = {name, nullptr};
    return launcher::run_launcher(1, argv, hooks);
}

int run_startup(const std::vector<std::string>& args, const char* self) {
    const std::string idle = args.empty() ? "5" : args[0];
    char folder[] = "/tmp/brenmoor-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        return 1;
    }
    const long long started = monotonic_ns();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        setenv("APPDATA", folder, 1);
        setenv("XDG_RUNTIME_DIR", folder, 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        execl(self, self, "startup-child", idle.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char line[256] = {};
    const ssize_t got = read(out[0], line, sizeof line - 1);
    int status = 0;
    waitpid(pid, &status, 0);
    long long painted = 0;
    double paint_cpu = 0;
    double idle_cpu = 0;
    long rss = 0;
    long peak = 0;
    if (got <= 0 || std::sscanf(line, "%lld %lf %lf %ld %ld", &painted, &paint_cpu, &idle_cpu, &rss,
                                &peak) != 5) {
        std::fputs("brenmoor-bench: the launcher reported nothing\n", stderr);
        return 1;
    }
    std::printf("first paint      %.1f ms after process start (%.1f ms of CPU)\n",
                (painted - started) / 1e6, paint_cpu * 1e3);
    std::printf("idle CPU         %.2f %% of one core over %s s\n", idle_cpu, idle.c_str());
    std::printf("resident memory  %.1f MiB (peak %.1f MiB)\n", rss / 1024.0, peak / 1024.0);
    return 0;
}

} // namespace brenmoor::bench
