#include "shared/ui/window_icon.h"

#include "shared/platform/encoding.h"
#include "shared/ui/assets.h"
#include "shared/ui/imaging.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace brenmoor::ui {
namespace {

QString qpath(const std::filesystem::path& path) {
    return QString::fromStdString(platform::path_to_utf8(path));
}

} // namespace

void apply_window_icon(QWidget* window) {
    const auto ico = asset_path("icon.ico");
    const bool have_ico = asset_exists("icon.ico");
    if (have_ico) {
        window->setWindowIcon(QIcon(qpath(ico)));
    }

    auto png = asset_path(asset_exists("icon.png") ? "icon.png" : "logo.png");
    const QImage image(qpath(png));
    if (!image.isNull()) {
        const QIcon small(
            QPixmap::fromImage(imaging::resize(image, QSize(32, 32), imaging::Filter::lanczos)));
        window->setWindowIcon(small);
        QApplication::setWindowIcon(small);
    }

    if (have_ico) {
        // Some window managers take the first icon they are given late; the
        // multi-size .ico is set once more when the window is up.
        QTimer::singleShot(200, window, [target = QPointer<QWidget>(window), ico] {
            if (target) {
                target->setWindowIcon(QIcon(qpath(ico)));
            }
        });
    }
}

} // namespace brenmoor::ui
