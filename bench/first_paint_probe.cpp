// brenmoor-first-paint: the launcher exactly as brenmoor-launcher runs it,
// which writes the wall clock (nanoseconds since the Unix epoch) at the end
// of its window's first paint into FILE and then closes the window. The same
// source builds for Linux and for Windows, and the wall clock is the one clock
// a Linux script and a program under Wine read alike, so
// bench/windows-startup.sh can time a start under Wine beside a native one.
//
//   brenmoor-first-paint FILE
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/launcher_main.h"
#include "shared/platform/encoding.h"

#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

class FirstPaintClock : public QObject {
public:
    explicit FirstPaintClock(std::string file) : _file(std::move(file)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !_seen) {
            _seen = true;
            // Runs once the whole paint and flush of this frame is done.
            QTimer::singleShot(0, this,
                               [this, watched] { painted(static_cast<QWidget*>(watched)); });
        }
        return false;
    }

private:
    void painted(QWidget* window) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::ofstream(brenmoor::platform::path_from_utf8(_file))
            << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << '\n';
        window->close();
    }

    std::string _file;
    bool _seen = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: brenmoor-first-paint FILE\n", stderr);
        return 2;
    }
    static FirstPaintClock watcher(argv[1]);
    brenmoor::launcher::LaunchHooks hooks;
    hooks.after_show = [](brenmoor::launcher::LauncherApp& window) {
        window.installEventFilter(&watcher);
    };
    return brenmoor::launcher::run_launcher(1, argv, hooks);
}
