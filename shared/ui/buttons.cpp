/*
 * Turns a button kind into colours (ButtonLook), turns those colours into a Qt style sheet, and
 * applies both to a QPushButton. _btn is the factory that combines these with size, font and
 * cursor options. The solid kind takes every colour from the default theme. The other two kinds
 * mix palette constants with the theme's disabled text colour. A look with a border also gets
 * DeviceBorder's sheet rule and a device_border call; a borderless one gets drop_device_border.
 */
#include "shared/ui/buttons.h"

#include "shared/ui/hairline.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QPushButton>
#include <algorithm>

namespace brenmoor::ui {

ButtonLook button_look(ButtonKind kind) {
    const Theme& theme = default_theme();
    ButtonLook look;
    look.disabled_text = theme.button.disabled_text;
    // outline and muted return from inside the switch; solid breaks out to take the theme's
    // colours below. muted leaves border empty, so it is drawn without one.
    switch (kind) {
    case ButtonKind::outline:
        look.fill = "transparent";
        look.hover = OUTLINE_HOVER;
        look.text = GOLD;
        look.border = GOLD;
        look.disabled_fill = "transparent";
        return look;
    case ButtonKind::muted:
        look.fill = HOVER_FILL;
        look.hover = OUTLINE_HOVER;
        look.text = TEXT;
        look.disabled_fill = HOVER_FILL;
        return look;
    case ButtonKind::solid:
        break;
    }
    look.fill = theme.button.fill;
    look.hover = theme.button.hover;
    look.text = theme.button.text;
    look.disabled_fill = theme.button.disabled_fill;
    return look;
}

QString button_style_sheet(const ButtonLook& look) {
    const QString border = look.border.empty()
                               ? QStringLiteral("none")
                               : QStringLiteral("1px solid %1").arg(qss(look.border));
    const QString hover_text = qss(look.hover_text.empty() ? look.text : look.hover_text);
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: %3; "
                          "border-radius: %4px; padding: 0px; text-align: center; }"
                          "QPushButton:hover { background-color: %5; color: %6; }"
                          "QPushButton:disabled { background-color: %7; color: %8; }")
        .arg(qss(look.fill), qss(look.text), border, QString::number(look.radius), qss(look.hover),
             hover_text, qss(look.disabled_fill), qss(look.disabled_text));
}

void set_button_look(QPushButton* button, const ButtonLook& look) {
    // Each call replaces the whole sheet. The borderless branch pairs with the device_border call
    // below, since set_button_look can run again on the same button with a different look.
    if (look.border.empty()) {
        button->setStyleSheet(button_style_sheet(look));
        drop_device_border(button);
        return;
    }
    button->setStyleSheet(button_style_sheet(look) +
                          DeviceBorder::sheet_rule(QStringLiteral("QPushButton")));
    device_border(button, qcolor(look.border), look.radius);
}

QPushButton* _btn(QWidget* parent, const QString& text, ButtonKind kind,
                  const ButtonOptions& options) {
    auto* button = new QPushButton(text, parent);
    ButtonLook look = button_look(kind);
    if (options.radius) {
        look.radius = *options.radius;
    }
    set_button_look(button, look);
    // The font is set before the width so that sizeHint measures the text in its final font.
    // Example: width 120 and a text needing 150 px gives a fixed width of 150.
    button->setFont(options.font.value_or(ui_font(13, true)));
    button->setFixedHeight(options.height);
    if (options.width) {
        // A text wider than the drawn width (a translation) widens the button
        // rather than being cut off.
        button->setFixedWidth(std::max(*options.width, button->sizeHint().width()));
    }
    if (options.hand_cursor) {
        button->setCursor(Qt::PointingHandCursor);
    }
    return button;
}

} // namespace brenmoor::ui
