#pragma once

#include <QObject>

class QWidget;

// What the start-up benchmark's measured processes report about their own
// window: when it was first exposed (mapped on the display), when its first
// frame had been painted and flushed, the CPU used by then, and optionally
// the idle CPU and memory afterwards. Shared by the measured launcher and the
// bare Qt window, so both are measured the same way.
namespace brenmoor::bench {

// The line a measured process prints on its standard output:
// "<exposed ns> <CPU s until exposed> <painted ns> <CPU s until painted> <idle CPU %>
// <RSS KiB> <peak RSS KiB>" (monotonic clock; idle CPU and RSS are -1 when no
// idle period was asked for).
class FirstFrameWatcher : public QObject {
public:
    // With `idle_seconds` 0 the line is printed right after the first frame.
    explicit FirstFrameWatcher(int idle_seconds) : _idle_seconds(idle_seconds) {}

    // Starts watching a window that show() has just been called on; closes
    // it once the line has been printed.
    void watch(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void exposed();
    void painted();
    void report(double idle_percent, long rss_kib, long peak_kib);

    QWidget* _window = nullptr;
    int _idle_seconds;
    long long _exposed_ns = 0;
    double _exposed_cpu = 0;
    long long _painted_ns = 0;
    bool _paint_seen = false;
    double _painted_cpu = 0;
};

// Time on the monotonic clock, in nanoseconds (one clock for every process).
long long monotonic_ns();

} // namespace brenmoor::bench
