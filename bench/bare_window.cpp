// brenmoor-bench-window: the yardstick of the start-up benchmark. A Qt
// Widgets program and nothing else: an empty 1280x800 main window, shown at
// once, with the same first-frame report as the measured launcher. It links
// Qt Widgets alone, so its start is what any Qt window costs on this machine.
#include "bench/first_frame.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    brenmoor::bench::FirstFrameWatcher watcher(0);
    watcher.watch(&window);
    return app.exec();
}
