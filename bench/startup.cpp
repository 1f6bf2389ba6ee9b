// The launcher's start-up figures, measured on real processes: fork, exec
// the measured program, and compare the monotonic clock before the fork with
// the child's own clock when its window was exposed and its first frame
// painted. On a real X server (DISPLAY set) a bare Qt window is measured the
// same way in the same series, alternating with the launcher, so the two
// share whatever load the machine has.
#include "bench/startup.h"

#include "bench/first_frame.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/launcher_main.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace brenmoor::bench {
namespace {

constexpr std::chrono::seconds SETTLE_TIME{1};

// One start of one program, in milliseconds from just before the fork.
struct Sample {
    double exposed_ms = 0;
    double exposed_cpu_ms = 0; // CPU time the process had used when mapped
    double painted_ms = 0;
    double cpu_ms = 0;       // CPU time the process had used at its first frame
    double idle_percent = 0; // launcher only
    double rss_mib = 0;      // launcher only
    double peak_mib = 0;     // launcher only
};

std::string load_average() {
    std::ifstream loadavg("/proc/loadavg");
    std::string one;
    std::string five;
    std::string fifteen;
    loadavg >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// A folder of its own under /tmp, removed with its contents at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        char name[] = "/tmp/brenmoor-bench-XXXXXX";
        if (mkdtemp(name) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        _path = name;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// Starts `argv` with `platform` as its Qt platform over the per-user folder
// `appdata` and a throw-away runtime folder (so a launcher you have open does
// not count as a second instance) and reads its first-frame line.
std::optional<Sample> measure(const std::vector<std::string>& argv, const char* platform,
                              const std::string& appdata) {
    const ScratchFolder runtime;
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        return std::nullopt;
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    // Let the machine settle after the previous start: the X server is still
    // tearing down the last client's window and the kernel its memory, and a
    // start straight after pays for that, more for some programs than others.
    std::this_thread::sleep_for(SETTLE_TIME);
    const long long started = monotonic_ns();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        setenv("APPDATA", appdata.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        setenv("QT_QPA_PLATFORM", platform, 1);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    long long exposed = 0;
    double exposed_cpu = 0;
    long long painted = 0;
    double cpu = 0;
    double idle = 0;
    long rss = 0;
    long peak = 0;
    if (std::sscanf(line.c_str(), "%lld %lf %lld %lf %lf %ld %ld", &exposed, &exposed_cpu, &painted,
                    &cpu, &idle, &rss, &peak) != 7) {
        std::fprintf(stderr, "brenmoor-bench: %s on %s reported nothing\n", args[0], platform);
        return std::nullopt;
    }
    return Sample{(exposed - started) / 1e6,
                  exposed_cpu * 1e3,
                  (painted - started) / 1e6,
                  cpu * 1e3,
                  idle,
                  rss / 1024.0,
                  peak / 1024.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Field> double median_of(const std::vector<Sample>& samples, Field field) {
    std::vector<double> values;
    for (const Sample& sample : samples) {
        values.push_back(sample.*field);
    }
    return median(values);
}

// The samples of one series; a failed start ends the whole benchmark.
struct Series {
    std::vector<Sample> launcher_offscreen;
    std::vector<Sample> launcher_x11;
    std::vector<Sample> bare_x11;
    std::vector<double> pair_ratios; // launcher / bare, mapped, within one run
    // The launcher over an empty per-user folder, and its ratios likewise.
    std::vector<Sample> first_start_x11;
    std::vector<double> first_start_ratios;
};

void print_run(int run, const Series& series, bool x11) {
    const Sample& off = series.launcher_offscreen.back();
    std::printf("run %d: offscreen first frame %.1f ms", run, off.painted_ms);
    if (x11) {
        const Sample& launcher = series.launcher_x11.back();
        const Sample& bare = series.bare_x11.back();
        std::printf("; X11 mapped: launcher %.1f ms, bare Qt window %.1f ms (%.2fx), "
                    "first start %.1f ms (%.2fx)",
                    launcher.exposed_ms, bare.exposed_ms, series.pair_ratios.back(),
                    series.first_start_x11.back().exposed_ms, series.first_start_ratios.back());
    }
    std::printf("\n");
    std::fflush(stdout);
}

void print_summary(const Series& series, bool x11, const std::string& load_before) {
    const auto& off = series.launcher_offscreen;
    std::printf("\nmedians of %zu runs (load average %s before, %s after):\n", off.size(),
                load_before.c_str(), load_average().c_str());
    if (x11) {
        const auto& launcher = series.launcher_x11;
        const auto& bare = series.bare_x11;
        const double launcher_mapped = median_of(launcher, &Sample::exposed_ms);
        const double bare_mapped = median_of(bare, &Sample::exposed_ms);
        std::printf(
            "X11 mapped window   launcher %.1f ms, bare Qt window %.1f ms: %.2fx "
            "(median of the runs' own ratios %.2fx, from %.2fx to %.2fx)\n"
            "                    CPU used by then: launcher %.1f ms, bare Qt window "
            "%.1f ms\n",
            launcher_mapped, bare_mapped, launcher_mapped / bare_mapped, median(series.pair_ratios),
            *std::min_element(series.pair_ratios.begin(), series.pair_ratios.end()),
            *std::max_element(series.pair_ratios.begin(), series.pair_ratios.end()),
            median_of(launcher, &Sample::exposed_cpu_ms), median_of(bare, &Sample::exposed_cpu_ms));
        std::printf("X11 first frame     launcher %.1f ms (%.1f ms of CPU), bare Qt window "
                    "%.1f ms (%.1f ms of CPU)\n",
                    median_of(launcher, &Sample::painted_ms), median_of(launcher, &Sample::cpu_ms),
                    median_of(bare, &Sample::painted_ms), median_of(bare, &Sample::cpu_ms));
        const auto& first = series.first_start_x11;
        std::printf(
            "X11 first start     launcher %.1f ms over an empty per-user folder: %.2fx "
            "(runs' own ratios %.2fx, from %.2fx to %.2fx); CPU used by then %.1f ms\n",
            median_of(first, &Sample::exposed_ms),
            median_of(first, &Sample::exposed_ms) / bare_mapped, median(series.first_start_ratios),
            *std::min_element(series.first_start_ratios.begin(), series.first_start_ratios.end()),
            *std::max_element(series.first_start_ratios.begin(), series.first_start_ratios.end()),
            median_of(first, &Sample::exposed_cpu_ms));
        std::printf("X11 idle CPU        %.2f %% of one core\n",
                    median_of(launcher, &Sample::idle_percent));
        std::printf("X11 memory          %.1f MiB resident (peak %.1f MiB)\n",
                    median_of(launcher, &Sample::rss_mib), median_of(launcher, &Sample::peak_mib));
    } else {
        std::printf("(DISPLAY is not set: no X11 figures; scripts/bench-startup starts Xvfb)\n");
    }
    std::printf("offscreen           first frame %.1f ms (%.1f ms of CPU)\n",
                median_of(off, &Sample::painted_ms), median_of(off, &Sample::cpu_ms));
    std::printf("offscreen idle CPU  %.2f %% of one core\n", median_of(off, &Sample::idle_percent));
    std::printf("offscreen memory    %.1f MiB resident (peak %.1f MiB)\n",
                median_of(off, &Sample::rss_mib), median_of(off, &Sample::peak_mib));
}

} // namespace

int run_startup_child(const std::vector<std::string>& args) {
    const int idle_seconds = args.empty() ? 5 : std::max(1, std::atoi(args[0].c_str()));
    static FirstFrameWatcher watcher(idle_seconds);
    launcher::LaunchHooks hooks;
    hooks.after_show = [](launcher::LauncherApp& window) { watcher.watch(&window); };
    static char name[] = "brenmoor-bench";
    static char* argv[] = {name, nullptr};
    return launcher::run_launcher(1, argv, hooks);
}

int run_startup(const std::vector<std::string>& args, const char* self) {
    const std::string idle = args.size() > 0 ? args[0] : "5";
    const int runs = args.size() > 1 ? std::max(1, std::atoi(args[1].c_str())) : 5;
    const char* display = std::getenv("DISPLAY");
    const bool x11 = display != nullptr && *display != '\0';
    const std::vector<std::string> launcher = {self, "startup-child", idle};
    const std::vector<std::string> bare = {BRENMOOR_BENCH_BARE_WINDOW};
    const std::string load_before = load_average();

    // The launcher keeps one per-user folder through the series, as a
    // player's installation does: from its second start on it finds the
    // pictures of its first frame prepared in its cache. A start before the
    // series, long enough for it to store them, is not counted. Each run also
    // measures a start over an empty per-user folder of its own, the first
    // after installing (or after a release with new artwork).
    const ScratchFolder player;
    const std::vector<std::string> warm_up = {self, "startup-child",
                                              std::to_string(std::max(3, std::atoi(idle.c_str())))};
    if (!measure(warm_up, x11 ? "xcb" : "offscreen", player.path())) {
        return 1;
    }

    Series series;
    for (int run = 1; run <= runs; ++run) {
        // Odd runs start with the bare window, even runs with the launcher,
        // so neither always runs first after the other's idle period.
        const bool bare_first = run % 2 == 1;
        std::optional<Sample> bare_sample;
        std::optional<Sample> launcher_sample;
        std::optional<Sample> first_start;
        const ScratchFolder unused;
        if (x11 && bare_first && !(bare_sample = measure(bare, "xcb", unused.path()))) {
            return 1;
        }
        if (x11 && !(launcher_sample = measure(launcher, "xcb", player.path()))) {
            return 1;
        }
        if (x11 && !(first_start = measure(launcher, "xcb", ScratchFolder().path()))) {
            return 1;
        }
        if (x11 && !bare_first && !(bare_sample = measure(bare, "xcb", unused.path()))) {
            return 1;
        }
        const std::optional<Sample> offscreen = measure(launcher, "offscreen", player.path());
        if (!offscreen) {
            return 1;
        }
        series.launcher_offscreen.push_back(*offscreen);
        if (x11) {
            series.launcher_x11.push_back(*launcher_sample);
            series.bare_x11.push_back(*bare_sample);
            series.pair_ratios.push_back(launcher_sample->exposed_ms / bare_sample->exposed_ms);
            series.first_start_x11.push_back(*first_start);
            series.first_start_ratios.push_back(first_start->exposed_ms / bare_sample->exposed_ms);
        }
        print_run(run, series, x11);
    }
    print_summary(series, x11, load_before);
    return 0;
}

} // namespace brenmoor::bench
