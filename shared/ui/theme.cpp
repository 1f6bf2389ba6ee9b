/*
 * Builds a Theme from the built-in colours, overwriting each colour for which the JSON document
 * has a valid "#RRGGBB" string under the expected group and key. Both load_theme and
 * theme_from_text pass an object to theme_over_builtin, which reads the groups one by one through
 * take_color.
 */
#include "shared/ui/theme.h"

#include "shared/documents.h"

namespace brenmoor::ui {
namespace {

using documents::Json;

// Copies one colour from the document when it is a well-formed "#RRGGBB".
void take_color(const Json& group, const char* key, std::string& target) {
    // A missing group, or one that is not an object, contributes nothing, so a wrongly shaped
    // document only leaves the defaults.
    if (!group.is_object()) {
        return;
    }
    const auto found = group.find(key);
    // A number, or a string that is_hex_color rejects, leaves the target unchanged.
    if (found != group.end() && found->is_string() && is_hex_color(found->get<std::string>())) {
        target = found->get<std::string>();
    }
}

const Json& group_of(const Json& document, const char* key) {
    // A shared null returned when the key is absent; take_color sees a non-object, and the
    // reference stays valid after return.
    static const Json none;
    const auto found = document.find(key);
    return found == document.end() ? none : *found;
}

} // namespace

Theme builtin_theme() {
    return Theme{
        .button = {.fill = "#6E5A1E",
                   .hover = "#8A7328",
                   .text = "#F4EEDF",
                   .disabled_fill = "#2A2A2A",
                   .disabled_text = "#6F6A60"},
        .progress = {.track = "#1C2230", .fill = "#8A7328"},
        .checkbox = {.border = "#5C564C",
                     .fill = "#8A7328",
                     .hover = "#2A3140",
                     .checkmark = "#F4EEDF"},
        .text = "#D8D2C4",
    };
}

namespace {

// The document's valid colours over the built-in ones.
Theme theme_over_builtin(const Json& document) {
    Theme theme = builtin_theme();
    const Json& button = group_of(document, "button");
    take_color(button, "fill", theme.button.fill);
    take_color(button, "hover", theme.button.hover);
    take_color(button, "text", theme.button.text);
    take_color(button, "disabledFill", theme.button.disabled_fill);
    take_color(button, "disabledText", theme.button.disabled_text);
    const Json& progress = group_of(document, "progressBar");
    take_color(progress, "track", theme.progress.track);
    take_color(progress, "fill", theme.progress.fill);
    const Json& checkbox = group_of(document, "checkBox");
    take_color(checkbox, "border", theme.checkbox.border);
    take_color(checkbox, "fill", theme.checkbox.fill);
    take_color(checkbox, "hover", theme.checkbox.hover);
    take_color(checkbox, "checkmark", theme.checkbox.checkmark);
    // The document keeps it under "label"/"text", but it fills the theme's top-level text.
    take_color(group_of(document, "label"), "text", theme.text);
    return theme;
}

} // namespace

Theme load_theme(const std::filesystem::path& path) {
    return theme_over_builtin(documents::load_json(path, Json::object()));
}

Theme theme_from_text(std::string_view text) {
    // With exceptions off, bad text parses to a discarded value that is not an object and so
    // becomes an empty object.
    const Json document = Json::parse(text, nullptr, false);
    return theme_over_builtin(document.is_object() ? document : Json::object());
}

} // namespace brenmoor::ui
