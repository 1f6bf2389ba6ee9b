#pragma once

#include "shared/text.h"

#include <filesystem>
#include <string>
#include <string_view>

// The default widget colours: what every widget shows that no screen colours
// explicitly (solid buttons before the server's accent, the progress track,
// check boxes, plain text). Read from assets/theme.json, a small format of
// our own; free of any toolkit so it can be checked without a display.
namespace brenmoor::ui {

struct ButtonColors {
    std::string fill;
    std::string hover;
    std::string text;
    std::string disabled_fill;
    std::string disabled_text;
};

struct ProgressColors {
    std::string track;
    std::string fill;
};

struct CheckBoxColors {
    std::string border;
    std::string fill; // the box when ticked
    std::string hover;
    std::string checkmark;
};

struct Theme {
    ButtonColors button;
    ProgressColors progress;
    CheckBoxColors checkbox;
    std::string text; // plain labels, such as the detail line
};

// The colours the launcher falls back on for anything theme.json lacks.
Theme builtin_theme();

// The theme read from `path` (see assets/theme.json) over builtin_theme().
// A missing or damaged file, or a value that is not "#RRGGBB", leaves the
// built-in colour in place. Never throws.
Theme load_theme(const std::filesystem::path& path);

// The theme in the text of a theme.json over builtin_theme(), by the same
// rules; text that is not a JSON object gives the built-in colours.
Theme theme_from_text(std::string_view text);

using text::is_hex_color;

} // namespace brenmoor::ui
