#include "launcher/core/branding_cache.h"

#include "shared/text.h"

#include <system_error>

namespace brenmoor::launcher {

bool names_image(std::string_view value) {
    const std::string_view trimmed = text::trim(value);
    return !trimmed.empty() && trimmed != "None" && trimmed != "." && trimmed != "/";
}

bool cached_image_usable(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return !error && size >= MIN_BRANDING_IMAGE_BYTES;
}

} // namespace brenmoor::launcher
