#include "tests/support/qt_app.h"

#include "shared/ui/artwork.h"
#include "shared/ui/style.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Fontconfig keeps process-wide caches that it never frees; LeakSanitizer
// would report them at the end of every GUI test. They are suppressed by
// library name, so leaks of our own code are still found.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace brenmoor::testing {

void ensure_qt_app() {
    if (QApplication::instance() != nullptr) {
        return;
    }
    // No display needed, and geometry that does not depend on a desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "brenmoor-gui-test";
    static char* argv[] = {name, nullptr};
    // Kept for the whole test program and never destroyed: widgets of every
    // test live under it.
    static QApplication* app = new QApplication(argc, argv);
    ui::install_font_substitutes();
    ui::apply_dark_appearance(*app, ui::artwork_theme());
}

ModalAnswerer::ModalAnswerer(std::function<void(QWidget& modal)> answer)
    : _timer(std::make_unique<QTimer>()) {
    _timer->setInterval(10);
    QObject::connect(_timer.get(), &QTimer::timeout, [answer = std::move(answer)] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            answer(*modal);
        }
    });
    _timer->start();
}

ModalAnswerer::~ModalAnswerer() = default;

std::function<void(QWidget&)> click_box_button(std::vector<SeenBox>& seen, int standard_button) {
    return [&seen, standard_button](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (box == nullptr) {
            return;
        }
        seen.push_back({box->windowTitle(), box->text(), box->textFormat()});
        if (QAbstractButton* button =
                box->button(static_cast<QMessageBox::StandardButton>(standard_button))) {
            button->click();
        } else {
            box->close();
        }
    };
}

} // namespace brenmoor::testing
