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

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWidget;

namespace brenmoor::testing {

// Answers modal windows as they appear (message boxes and dialogs run their
// own event loop, so a test can only reach them from a timer). Each time a
// modal widget is found, `answer` is called with it; it records what it
// needs and closes the window.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::function<void(QWidget& modal)> answer);
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

private:
    std::unique_ptr<QTimer> _timer;
};

// Clicks the message box's button with this role, recording its caption and
// text; the answerer for boxes a test expects.
struct SeenBox {
    QString caption;
    QString text;
};
std::function<void(QWidget&)> click_box_button(std::vector<SeenBox>& seen, int standard_button);

} // namespace brenmoor::testing
