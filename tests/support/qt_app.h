#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWidget;

// GUI tests: one QApplication for the whole test program, set up the way
// the launcher sets itself up (dark appearance, packaged theme, font
// substitutes), and ways to wait for and answer what the event loop shows.
// Run GUI tests with QT_QPA_PLATFORM=offscreen.
namespace brenmoor::testing {

// Creates the application on first call; later calls do nothing.
void ensure_qt_app();

// Processes events until `done` returns true or `limit_ms` passes; returns
// the last value of `done`.
template <typename Done> bool process_events_until(Done done, int limit_ms) {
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

// What a message box said.
struct SeenBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText; // how the box reads its text
};

// An answerer for message boxes a test expects: records each box's caption
// and text in `seen` and clicks its button `standard_button`.
std::function<void(QWidget&)> click_box_button(std::vector<SeenBox>& seen, int standard_button);

} // namespace brenmoor::testing
