#pragma once

#include "shared/defaults.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The window's display rules that need no widget: status texts, realm chip
// styles, link addresses, the realmlist line to copy. The widgets apply them.
namespace brenmoor::launcher {

struct StatusKey {
    std::string_view key;
    std::string_view title; // "" for the game status, which has no chip
};

// The status keys in the order of their chips; `game` last, with no chip.
inline constexpr std::array<StatusKey, 5> STATUS_KEYS = {{
    {"patches", "Patches"},
    {"addons", "Addons"},
    {"client", "Wow.exe"},
    {"realmlist", "Realmlist"},
    {"game", ""},
}};

// The text a status stores: the bare text for `game`, "{title}: {text}" for
// the chip keys, nothing for a key that is not a status key.
std::optional<std::string> status_text(std::string_view key, std::string_view text);

// Whether the status key has a chip on screen.
bool status_has_chip(std::string_view key);

struct RealmChipStyle {
    std::string_view fill; // also the hover fill
    std::string_view border;
    std::string_view text;
};

// The style for a realm state; anything unknown is styled as "checking".
RealmChipStyle realm_chip_style(std::string_view state);

// The chip's text: the label as it is when it already begins with the
// circle, otherwise the circle, two blanks and the label.
std::string realm_chip_text(std::string_view label);

// The progress fraction clamped to 0..1 (NaN counts as 0).
double clamp_progress(double fraction);

// The address a link key opens: the configured link, else baseUrl, else the
// built-in site root.
std::string link_address(const defaults::LauncherConfig& config, std::string_view key);

// The realmlist line the Copy button copies: the realm label's text, or the
// configuration's realmlist when the label is empty, trimmed. "" means
// nothing to copy.
std::string realmlist_copy_text(std::string_view label_text,
                                const defaults::LauncherConfig& config);

// The game path line: the stored executable, or the prompt to select one.
std::string path_line_text(std::string_view wow_exe);

} // namespace brenmoor::launcher
