// Preloaded (LD_PRELOAD) into a launcher started from an unpacked package,
// so the program under test is exactly the packaged one. As soon as the
// event loop runs, right after the window was shown, it saves what the window
// shows and ends the process: long before the launcher's start-up timer
// (200 ms) and realm timer (400 ms), so the launcher never fetches anything.
//
//   BRENMOOR_FIRST_FRAME=FOLDER           where the pictures go: window.png
//   BRENMOOR_FIRST_FRAME_WIDGETS="a b"    and a.png, b.png of the widgets
//                                         with those object names
//
// Exit status: 0 when the pictures were saved, 3 when no window was shown,
// 4 when a picture could not be saved.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

bool save(QWidget& widget, const QDir& folder, const QString& name) {
    const QString file = folder.filePath(name + ".png");
    if (widget.grab().save(file, "PNG")) {
        return true;
    }
    std::fprintf(stderr, "first-frame probe: cannot write %s\n", qPrintable(file));
    return false;
}

void save_first_frame(const QDir& folder, const QStringList& widget_names) {
    QWidget* window = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate->isVisible()) {
            window = candidate;
            break;
        }
    }
    if (window == nullptr) {
        std::fputs("first-frame probe: no window was shown\n", stderr);
        std::fflush(nullptr);
        std::_Exit(3);
    }
    bool saved = save(*window, folder, QStringLiteral("window"));
    for (const QString& name : widget_names) {
        QWidget* widget = window->findChild<QWidget*>(name);
        if (widget == nullptr) {
            std::fprintf(stderr, "first-frame probe: no widget named %s\n", qPrintable(name));
            saved = false;
            continue;
        }
        saved = save(*widget, folder, name) && saved;
    }
    std::fflush(nullptr);
    // At once and without destructors, as the launcher itself ends: its
    // detached threads may still hold what destructors would free.
    std::_Exit(saved ? 0 : 4);
}

void install_probe() {
    const QString folder = qEnvironmentVariable("BRENMOOR_FIRST_FRAME");
    if (folder.isEmpty()) {
        return;
    }
    const QStringList names =
        qEnvironmentVariable("BRENMOOR_FIRST_FRAME_WIDGETS").split(u' ', Qt::SkipEmptyParts);
    // A zero timer fires on the event loop's first pass, before every timer
    // the launcher sets while building its window.
    QTimer::singleShot(0, [folder, names] { save_first_frame(QDir(folder), names); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(install_probe)
