#pragma once

#include <QFont>
#include <QString>
#include <optional>
#include <string>

class QPushButton;
class QWidget;

// The launcher's button factory and the style sheets of its button kinds.
namespace brenmoor::ui {

enum class ButtonKind {
    solid,   // the theme's button colours (the accent colour once applied)
    outline, // transparent, 1 px GOLD border, GOLD text
    muted,   // dark fill, TEXT
};

// The colours and shape of one button, turned into its style sheet.
struct ButtonLook {
    std::string fill;  // "transparent" or "#RRGGBB"
    std::string hover; // hover fill
    std::string text;
    std::string border;     // "" for none
    std::string hover_text; // "" keeps `text` on hover
    std::string disabled_fill;
    std::string disabled_text;
    int radius = 8;
};

// The look of a kind under the default theme.
ButtonLook button_look(ButtonKind kind);

// The style sheet for a look.
QString button_style_sheet(const ButtonLook& look);

struct ButtonOptions {
    int height = 38;
    std::optional<int> width;  // the toolkit's natural width when absent
    std::optional<QFont> font; // FONT 13 bold when absent
    std::optional<int> radius; // the kind's 8 when absent
    bool hand_cursor = false;
};

// A new button with centred text in the kind's look; the options win over
// the factory's values, except that a text wider than `width` widens the
// button. The caller connects its action.
QPushButton* _btn(QWidget* parent, const QString& text, ButtonKind kind = ButtonKind::solid,
                  const ButtonOptions& options = {});

// Gives a button a new look and remembers it on the button (for later
// changes such as the server's accent colour).
void set_button_look(QPushButton* button, const ButtonLook& look);

} // namespace brenmoor::ui
