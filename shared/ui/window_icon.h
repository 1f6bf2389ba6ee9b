#pragma once

#include <QImage>

class QWidget;

namespace brenmoor::ui {

// Gives a window the launcher's icon (its artwork, shared/ui/artwork.h):
// the 32 x 32 Lanczos reduction of icon.png (or logo.png) as the window's
// and every later window's default (icon.ico when neither decodes), then
// icon.ico (16 to 256 pixels), when present, 200 ms later for both.
// Every failure is ignored; the window then keeps the toolkit's icon.
void apply_window_icon(QWidget* window);

// The same with the 32 x 32 picture already made by window_icon_image(), so
// that the decoding can happen on another thread while the window is built.
void apply_window_icon(QWidget* window, const QImage& icon_image);

// The 32 x 32 Lanczos reduction of the artwork's icon.png (or logo.png); a
// null image when neither decodes. Any thread.
QImage window_icon_image();

} // namespace brenmoor::ui
