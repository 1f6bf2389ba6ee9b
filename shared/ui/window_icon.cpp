#include "shared/ui/window_icon.h"

#include "shared/ui/artwork.h"
#include "shared/ui/imaging.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace brenmoor::ui {

QImage window_icon_image() {
    QImage image = artwork_image("icon.png");
    if (image.isNull()) {
        image = artwork_image("logo.png");
    }
    return imaging::resize(image, QSize(32, 32), imaging::Filter::lanczos);
}

void apply_window_icon(QWidget* window) {
    apply_window_icon(window, window_icon_image());
}

void apply_window_icon(QWidget* window, const QImage& icon_image) {
    const QString ico = artwork_path("icon.ico");
    if (!icon_image.isNull()) {
        const QIcon small(QPixmap::fromImage(icon_image));
        window->setWindowIcon(small);
        QApplication::setWindowIcon(small);
    } else if (!ico.isEmpty()) {
        // Only without the small picture: loading a QIcon from the .ico
        // decodes every size in it, which the small one would replace at once.
        window->setWindowIcon(QIcon(ico));
    }

    if (!ico.isEmpty()) {
        // Some window managers take the first icon they are given late; the
        // multi-size .ico (16 to 256 pixels, so a scaled screen and the task
        // switcher pick a sharp one) is set once more when the window is up,
        // and becomes the default of every later window too.
        QTimer::singleShot(200, window, [target = QPointer<QWidget>(window), ico] {
            if (target) {
                const QIcon sizes(ico);
                target->setWindowIcon(sizes);
                QApplication::setWindowIcon(sizes);
            }
        });
    }
}

} // namespace brenmoor::ui
