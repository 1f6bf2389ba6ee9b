#pragma once

#include "shared/ui/theme.h"

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <string_view>

class QApplication;
class QLabel;
class QWidget;

// The toolkit side of the look: fonts, colours as style-sheet text, the
// dark appearance and the default theme every window reads.
namespace brenmoor::ui {

// The launcher's font (FONT) at a size in pixels.
QFont ui_font(int pixel_size, bool bold = false);

// A fixed-pitch font for the realmlist line ("Consolas").
QFont mono_font(int pixel_size);

// A palette or theme colour as a QColor.
QColor qcolor(std::string_view hex);

// A palette or theme colour as style-sheet text.
QString qss(std::string_view hex);

// The style sheet of a label: text colour, transparent background.
QString label_style_sheet(std::string_view color);

// A new left-aligned plain-text label in `font` and `color`, found by tests
// through `name`.
QLabel* text_label(QWidget* parent, const QString& text, const QFont& font, std::string_view color,
                   const QString& name);

// Fixes the widget at `size`, made wider when its text needs more: the
// English texts fit the sizes the window was drawn for, a translation may
// not, and a cut-off word reads worse than a wider button.
void fit_fixed_size(QWidget* widget, QSize size);

// The style sheet of a check box in the theme's colours, with `text_color`
// for its text.
QString checkbox_style_sheet(std::string_view text_color);

// Where a family is missing (Segoe UI and Consolas outside Windows), the
// toolkit substitutes DejaVu, so text measures the same on every machine.
void install_font_substitutes();

// Makes `theme` the default colours of every widget that no screen colours
// itself, and gives the application its dark appearance. UI thread, once at
// start, before any window exists.
void apply_dark_appearance(QApplication& app, const Theme& theme);

// The theme set by apply_dark_appearance (the built-in one before that).
const Theme& default_theme();

} // namespace brenmoor::ui
