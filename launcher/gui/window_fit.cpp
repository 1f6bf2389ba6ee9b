// Fitting the launcher window into the work area of its screen: the
// geometry rule, and a watcher that applies it again when the window is
// shown, changes screen, or the screen's work area or scale changes.
#include "launcher/gui/window_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace brenmoor::launcher {
namespace {

// The window manager draws its title bar only once the window is shown;
// under X11 the decoration is known a moment after that.
constexpr int DECORATION_SETTLE_MS = 300;

QMargins decoration_of(const QWidget& window) {
    if (!window.isVisible()) {
        return {};
    }
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// Keeps one window fitted; a child of the window, so it lives as long.
class WindowFitter : public QObject {
public:
    WindowFitter(QWidget* window, WorkAreaSource source)
        : QObject(window), _window(window), _source(std::move(source)) {
        window->installEventFilter(this);
    }

    // Applies the rule; `keep` leaves a geometry that still fits as it is.
    void fit(bool keep) {
        const QRect work = _source(*_window);
        if (!work.isValid()) {
            return;
        }
        const QMargins decoration = decoration_of(*_window);
        const std::optional<QRect> current =
            keep ? std::optional<QRect>(_window->geometry()) : std::nullopt;
        const WindowFit fitted = fit_window(work, decoration, current);
        _window->setMinimumSize(fitted.minimum);
        if (fitted.geometry != _window->geometry()) {
            _window->setGeometry(fitted.geometry);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _window && event->type() == QEvent::Show) {
            watch_window();
            refit_soon();
        }
        return false;
    }

private:
    void refit_soon() {
        QPointer<WindowFitter> self(this);
        for (const int delay : {0, DECORATION_SETTLE_MS}) {
            QTimer::singleShot(delay, this, [self] {
                if (self) {
                    self->fit(true);
                }
            });
        }
    }

    void watch_window() {
        QWindow* handle = _window->windowHandle();
        if (handle == nullptr || _watched_window == handle) {
            return;
        }
        _watched_window = handle;
        connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            watch_screen(screen);
            refit_soon();
        });
        watch_screen(handle->screen());
    }

    void watch_screen(QScreen* screen) {
        disconnect(_area_changed);
        disconnect(_dpi_changed);
        if (screen == nullptr) {
            return;
        }
        _area_changed = connect(screen, &QScreen::availableGeometryChanged, this,
                                [this](const QRect&) { refit_soon(); });
        _dpi_changed = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                               [this](qreal) { refit_soon(); });
    }

    QWidget* _window;
    WorkAreaSource _source;
    QWindow* _watched_window = nullptr;
    QMetaObject::Connection _area_changed;
    QMetaObject::Connection _dpi_changed;
};

} // namespace

WindowFit fit_window(const QRect& work_area, const QMargins& decoration,
                     const std::optional<QRect>& saved) {
    const QRect room = work_area.marginsRemoved(decoration);
    const QSize room_size(std::max(1, room.width()), std::max(1, room.height()));
    WindowFit fit;
    fit.minimum = MINIMUM_WINDOW_SIZE.boundedTo(room_size);
    if (saved && saved->width() >= fit.minimum.width() && saved->height() >= fit.minimum.height() &&
        fits_inside(work_area, *saved, decoration)) {
        fit.geometry = *saved;
        return fit;
    }
    const QSize size = DEFAULT_WINDOW_SIZE.boundedTo(room_size);
    fit.geometry = QRect(QPoint(room.x() + (room.width() - size.width()) / 2,
                                room.y() + (room.height() - size.height()) / 2),
                         size);
    return fit;
}

bool fits_inside(const QRect& work_area, const QRect& geometry, const QMargins& decoration) {
    return work_area.contains(geometry.marginsAdded(decoration));
}

QRect screen_work_area(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void keep_window_fitted(QWidget* window, WorkAreaSource source) {
    if (!source) {
        source = screen_work_area;
    }
    auto* fitter = new WindowFitter(window, std::move(source));
    fitter->fit(false);
}

} // namespace brenmoor::launcher
