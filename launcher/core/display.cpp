/*
 * Widget-free display rules: a progress fraction kept within 0..1, the address a link key opens,
 * and the realmlist text to copy. Every configuration read goes through text_at, which gives ""
 * for a missing, non-text or non-object value, so each caller falls back with a plain emptiness
 * check.
 */
#include "launcher/core/display.h"

#include "shared/text.h"

#include <algorithm>
#include <cmath>

namespace brenmoor::launcher {
namespace {

// A configuration value as text; "" when absent or not text.
std::string text_at(const defaults::LauncherConfig& object, std::string_view key) {
    if (!object.is_object()) {
        return "";
    }
    const auto found = object.find(std::string(key));
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

} // namespace

double clamp_progress(double fraction) {
    // NaN is caught first because std::clamp would return it unchanged: every comparison with NaN
    // is false.
    if (std::isnan(fraction)) {
        return 0.0;
    }
    return std::clamp(fraction, 0.0, 1.0);
}

std::string link_address(const defaults::LauncherConfig& config, std::string_view key) {
    const auto links = config.is_object() ? config.find("links") : config.end();
    if (links != config.end()) {
        if (auto url = text_at(*links, key); !url.empty()) {
            return url;
        }
    }
    if (auto base = text_at(config, "baseUrl"); !base.empty()) {
        return base;
    }
    return std::string(defaults::DEFAULT_BASE_URL);
}

std::string realmlist_copy_text(std::string_view label_text,
                                const defaults::LauncherConfig& config) {
    if (!label_text.empty()) {
        return std::string(text::trim(label_text));
    }
    return std::string(text::trim(text_at(config, "realmlist")));
}

} // namespace brenmoor::launcher
