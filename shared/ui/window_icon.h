#pragma once

class QWidget;

namespace brenmoor::ui {

// Gives a window the launcher's icon: assets/icon.ico when present, the
// 32 x 32 Lanczos reduction of assets/icon.png (or logo.png) as the window's
// and every later window's default, then icon.ico once more 200 ms later.
// Every failure is ignored; the window then keeps the toolkit's icon.
void apply_window_icon(QWidget* window);

} // namespace brenmoor::ui
