/*
 * Times, inside the measured process, when its window is first exposed and when its first frame is
 * painted, using a Qt event filter on both the widget and its native window. watch must be called
 * after show(). Exposure is stamped on the first Expose, and the paint time one event-loop turn
 * after the first Paint. If idle seconds were asked for, idle CPU and memory are sampled over a
 * later period. report prints one line and closes the window.
 */
#include "bench/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace brenmoor::bench {
namespace {

double cpu_seconds() {
    rusage usage{};
    // The CPU figure is this process's user plus system time. Both microsecond parts are added
    // before the single division by 1e6.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reads /proc/self/status word by word for a key such as "VmRSS:", whose value is in kB, and
// returns -1 if the key never appears.
long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == field) {
            long value = 0;
            status >> value;
            return value;
        }
        // Skips the rest of the line, so only the first word of each line is compared as a key.
        status.ignore(4096, '\n');
    }
    return -1;
}

} // namespace

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 12 s and 500 ns give 12000000500. The parent compares this with its own reading
    // taken before the fork.
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

void FirstFrameWatcher::watch(QWidget* window) {
    _window = window;
    window->installEventFilter(this);
    QWindow* handle = window->windowHandle();
    // Without a native handle, only the widget is filtered. No Expose is then seen, and painted()
    // uses the paint time for exposure.
    if (handle != nullptr && handle->isExposed()) {
        exposed(); // some platforms expose the window inside show()
    } else if (handle != nullptr) {
        handle->installEventFilter(this);
    }
}

bool FirstFrameWatcher::eventFilter(QObject* watched, QEvent* event) {
    // A zero _exposed_ns means no exposure has been recorded yet, so only the first one counts.
    if (event->type() == QEvent::Expose && _exposed_ns == 0) {
        // The display has mapped the window and asked for its contents.
        const auto* handle = qobject_cast<QWindow*>(watched);
        if (handle != nullptr && handle->isExposed()) {
            exposed();
        }
    } else if (event->type() == QEvent::Paint && watched == _window && !_paint_seen) {
        _paint_seen = true;
        // Runs once the whole paint and flush of this frame is done.
        QTimer::singleShot(0, this, [this] { painted(); });
    }
    return false;
}

void FirstFrameWatcher::exposed() {
    _exposed_ns = monotonic_ns();
    _exposed_cpu = cpu_seconds();
}

void FirstFrameWatcher::painted() {
    _painted_ns = monotonic_ns();
    _painted_cpu = cpu_seconds();
    if (_exposed_ns == 0) {
        _exposed_ns = _painted_ns; // nothing exposes before the first paint
        _exposed_cpu = _painted_cpu;
    }
    // With no idle period, the idle CPU and both memory figures are printed as -1.
    if (_idle_seconds <= 0) {
        report(-1, -1, -1);
        return;
    }
    // The first second holds the start-up timers; idle starts after it.
    QTimer::singleShot(1000, this, [this] {
        const double cpu_before = cpu_seconds();
        const long long wall_before = monotonic_ns();
        QTimer::singleShot(_idle_seconds * 1000, this, [this, cpu_before, wall_before] {
            const double wall = (monotonic_ns() - wall_before) / 1e9;
            // For example, 0.05 s of CPU over 5 s of wall time gives 1.0 %.
            report(100.0 * (cpu_seconds() - cpu_before) / wall, status_kib("VmRSS:"),
                   status_kib("VmHWM:"));
        });
    });
}

void FirstFrameWatcher::report(double idle_percent, long rss_kib, long peak_kib) {
    std::printf("%lld %.4f %lld %.4f %.3f %ld %ld\n", _exposed_ns, _exposed_cpu, _painted_ns,
                _painted_cpu, idle_percent, rss_kib, peak_kib);
    std::fflush(stdout);
    _window->close();
}

} // namespace brenmoor::bench
