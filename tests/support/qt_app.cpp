#include "tests/support/qt_app.h"

#include "shared/paths.h"
#include "shared/ui/style.h"

#include <QApplication>

namespace brenmoor::testing {

void ensure_qt_app() {
    if (QApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "brenmoor-gui-test";
    static char* argv[] = {name, nullptr};
    // Kept for the whole test program and never destroyed: widgets of every
    // test live under it.
    static QApplication* app = new QApplication(argc, argv);
    ui::install_font_substitutes();
    ui::apply_dark_appearance(*app, ui::load_theme(paths::resource_path("assets", "theme.json")));
}

} // namespace brenmoor::testing
