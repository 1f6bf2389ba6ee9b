/*
 * Turns palette and theme colours into toolkit objects: pixel-sized fonts, QColor or style-sheet
 * text, plain-text labels and check-box style sheets. One Theme lives in a function-local static.
 * apply_dark_appearance overwrites it and sets the application's style, palette and font.
 * checkbox_style_sheet and default_theme read it afterwards, so a check-box style sheet built
 * before that call keeps the built-in colours.
 */
#include "shared/ui/style.h"

#include "shared/ui/palette.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyleFactory>
#include <algorithm>

namespace brenmoor::ui {
namespace {

// Built from builtin_theme on the first call from any function here, then overwritten in place by
// apply_dark_appearance, so references from default_theme show the new colours.
Theme& theme_slot() {
    // Toolkit state, like the toolkit's own palette: set once on the UI
    // thread before any window exists, read only afterwards.
    static Theme theme = builtin_theme();
    return theme;
}

} // namespace

QFont ui_font(int pixel_size, bool bold) {
    QFont font(QString::fromUtf8(FONT.data(), static_cast<qsizetype>(FONT.size())));
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

QFont mono_font(int pixel_size) {
    QFont font(QStringLiteral("Consolas"));
    // The style hint lets the toolkit choose some fixed-pitch family when neither Consolas nor its
    // substitute is installed.
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixel_size);
    return font;
}

QColor qcolor(std::string_view hex) {
    return QColor(QString::fromUtf8(hex.data(), static_cast<qsizetype>(hex.size())));
}

QString qss(std::string_view hex) {
    return QString::fromUtf8(hex.data(), static_cast<qsizetype>(hex.size()));
}

QString label_style_sheet(std::string_view color) {
    return QStringLiteral("color: %1; background: transparent;").arg(qss(color));
}

QLabel* text_label(QWidget* parent, const QString& text, const QFont& font, std::string_view color,
                   const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    // Plain text, so a string that looks like markup is shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(label_style_sheet(color));
    return label;
}

void fit_fixed_size(QWidget* widget, QSize size) {
    // A grown widget gets a little air on both sides, as the drawn sizes
    // give their English texts.
    constexpr int GROWN_PADDING = 12;
    // Example: with size 120 x 32, a hint of 140 gives 152 x 32, and a hint of 100 keeps 120 x 32;
    // the height is never changed.
    const int needed = widget->sizeHint().width();
    widget->setFixedSize(needed > size.width() ? needed + GROWN_PADDING : size.width(),
                         size.height());
}

QString checkbox_style_sheet(std::string_view text_color) {
    const auto& box = theme_slot().checkbox;
    // %4 fills both the background and the border of a ticked box, so it reads as one solid
    // square.
    return QStringLiteral(
               "QCheckBox { color: %1; background: transparent; spacing: 6px; }"
               "QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %2; "
               "border-radius: 3px; background: transparent; }"
               "QCheckBox::indicator:hover { background-color: %3; }"
               "QCheckBox::indicator:checked { background-color: %4; border-color: %4; }")
        .arg(qss(text_color), qss(box.border), qss(box.hover), qss(box.fill));
}

void install_font_substitutes() {
    // Substitutes are used only when the named family is missing, so a machine that has it is
    // unaffected.
    QFont::insertSubstitutions(qss(FONT), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Consolas"), {QStringLiteral("DejaVu Sans Mono")});
}

void apply_dark_appearance(QApplication& app, const Theme& theme) {
    // Stored before anything else, so check-box style sheets built from now on, and default_theme,
    // give this theme.
    theme_slot() = theme;
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    palette.setColor(QPalette::Window, qcolor(BG));
    palette.setColor(QPalette::WindowText, qcolor(theme.text));
    palette.setColor(QPalette::Base, qcolor(PANEL));
    palette.setColor(QPalette::AlternateBase, qcolor(PANEL2));
    palette.setColor(QPalette::Text, qcolor(theme.text));
    palette.setColor(QPalette::Button, qcolor(theme.button.fill));
    palette.setColor(QPalette::ButtonText, qcolor(theme.button.text));
    // Selections take the progress fill, so highlighted text matches the progress bar.
    palette.setColor(QPalette::Highlight, qcolor(theme.progress.fill));
    palette.setColor(QPalette::HighlightedText, qcolor(theme.button.text));
    palette.setColor(QPalette::ToolTipBase, qcolor(PANEL2));
    palette.setColor(QPalette::ToolTipText, qcolor(TEXT));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, qcolor(theme.button.disabled_text));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, qcolor(theme.button.disabled_text));
    app.setPalette(palette);
    // The default for every widget that sets no font of its own.
    app.setFont(ui_font(13));
}

const Theme& default_theme() {
    return theme_slot();
}

} // namespace brenmoor::ui
