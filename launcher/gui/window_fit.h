#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

class QWidget;

namespace brenmoor::launcher {

// The window's size where the screen has room for it, and the smallest size
// at which the frame keeps its full layout (logical pixels).
inline constexpr QSize DEFAULT_WINDOW_SIZE{1280, 800};
inline constexpr QSize MINIMUM_WINDOW_SIZE{1100, 700};

// Where the window goes on a screen and how small the player may make it.
struct WindowFit {
    QRect geometry; // the window's client area
    QSize minimum;
};

// The window for a work area (the screen less taskbars and panels) and the
// window manager's decoration around the client area: the saved geometry
// when it lies wholly inside and is no smaller than the minimum, else the
// default size, or the largest that fits, centred. The minimum never
// exceeds the room the work area leaves.
WindowFit fit_window(const QRect& work_area, const QMargins& decoration = {},
                     const std::optional<QRect>& saved = std::nullopt);

// True when the client area with its decoration lies inside the work area.
bool fits_inside(const QRect& work_area, const QRect& geometry, const QMargins& decoration = {});

// The work area a window is placed in; the default asks its screen.
using WorkAreaSource = std::function<QRect(const QWidget& window)>;

// The available geometry of the screen the window is on.
QRect screen_work_area(const QWidget& window);

// Sizes and places `window` inside its work area now, and again whenever it
// is shown, moves to another screen, or the screen's work area or scale
// changes; a size the player chose is kept while it still fits. An empty
// `source` asks the window's screen.
void keep_window_fitted(QWidget* window, WorkAreaSource source = {});

} // namespace brenmoor::launcher
