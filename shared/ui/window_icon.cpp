#include "shared/ui/window_icon.h"

#include "shared/paths.h"
#include "shared/platform/encoding.h"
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

bool file_exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

QImage window_icon_image() {
    auto png = paths::resource_path("assets", "icon.png");
    if (!file_exists(png)) {
        png = paths::resource_path("assets", "logo.png");
    }
    const QImage image(qpath(png));
    return imaging::resize(image, QSize(32, 32), imaging::Filter::lanczos);
}

void apply_window_icon(QWidget* window) {
    apply_window_icon(window, window_icon_image());
}

void apply_window_icon(QWidget* window, const QImage& icon_image) {
    const auto ico = paths::resource_path("assets", "icon.ico");
    const bool have_ico = file_exists(ico);
    if (have_ico) {
        window->setWindowIcon(QIcon(qpath(ico)));
    }

    if (!icon_image.isNull()) {
        const QIcon small(QPixmap::fromImage(icon_image));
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
