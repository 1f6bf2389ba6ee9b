/*
 * A value names an image unless, trimmed, it is empty, "None", "." or "/"; bytes count when
 * picture_format recognises them.
 */
#include "launcher/core/branding_cache.h"

#include "shared/text.h"
#include "shared/ui/picture_format.h"

namespace brenmoor::launcher {

bool names_image(std::string_view value) {
    const std::string_view trimmed = text::trim(value);
    return !trimmed.empty() && trimmed != "None" && trimmed != "." && trimmed != "/";
}

bool looks_like_image(std::string_view bytes) {
    return imaging::picture_format(bytes).has_value();
}

} // namespace brenmoor::launcher
