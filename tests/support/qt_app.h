#pragma once

// GUI tests: one QApplication for the whole test program, set up the way
// main sets up the launcher (dark appearance, packaged theme, font
// substitutes). Run GUI tests with QT_QPA_PLATFORM=offscreen.
namespace brenmoor::testing {

// Creates the application on first call; later calls do nothing.
void ensure_qt_app();

// Processes events until `done` returns true or `limit_ms` passes; returns
// the last value of `done`.
template <typename Done>
bool process_events_until(Done done, int limit_ms);

} // namespace brenmoor::testing

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace brenmoor::testing {

template <typename Done>
bool process_events_until(Done done, int limit_ms) {
    QDeadlineTimer deadline(limit_ms);
    while (!done()) {
        if (deadline.hasExpired()) {
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace brenmoor::testing
