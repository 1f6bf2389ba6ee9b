#pragma once

#include "shared/defaults.h"

#include <optional>
#include <string>
#include <string_view>

// The window's display rules that need no widget: the progress fraction,
// link addresses, the realmlist line to copy. The widgets apply them.
namespace brenmoor::launcher {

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

} // namespace brenmoor::launcher
