#include "launcher/core/display.h"

#include "shared/text.h"
#include "shared/ui/palette.h"

#include <algorithm>
#include <cmath>

namespace brenmoor::launcher {
namespace {

constexpr std::string_view CIRCLE = "\xE2\x97\x8F"; // U+25CF BLACK CIRCLE

const StatusKey* find_status(std::string_view key) {
    for (const auto& status : STATUS_KEYS) {
        if (status.key == key) {
            return &status;
        }
    }
    return nullptr;
}

// A configuration value as text; "" when absent or not text.
std::string text_at(const defaults::LauncherConfig& object, std::string_view key) {
    if (!object.is_object()) {
        return "";
    }
    const auto found = object.find(std::string(key));
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

} // namespace

std::optional<std::string> status_text(std::string_view key, std::string_view text) {
    const StatusKey* status = find_status(key);
    if (status == nullptr) {
        return std::nullopt;
    }
    if (status->title.empty()) {
        return std::string(text);
    }
    return std::string(status->title) + ": " + std::string(text);
}

bool status_has_chip(std::string_view key) {
    const StatusKey* status = find_status(key);
    return status != nullptr && !status->title.empty();
}

RealmChipStyle realm_chip_style(std::string_view state) {
    if (state == "online") {
        return {"#10261A", ui::OK, ui::OK};
    }
    if (state == "offline") {
        return {"#2A1612", ui::ERR, ui::ERR};
    }
    if (state == "restarting") {
        return {"#2A2210", ui::WARN, ui::WARN};
    }
    return {"#1C1A12", ui::WARN, ui::WARN};
}

std::string realm_chip_text(std::string_view label) {
    if (label.starts_with(CIRCLE)) {
        return std::string(label);
    }
    return std::string(CIRCLE) + "  " + std::string(label);
}

double clamp_progress(double fraction) {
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

std::string path_line_text(std::string_view wow_exe) {
    return wow_exe.empty() ? std::string("Select Wow.exe to continue") : std::string(wow_exe);
}

} // namespace brenmoor::launcher
