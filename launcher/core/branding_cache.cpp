#include "launcher/core/branding_cache.h"

#include "shared/platform/files.h"
#include "shared/text.h"

#include <array>
#include <cstdio>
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

bool looks_like_image(const std::filesystem::path& file) {
    std::array<unsigned char, 12> head{};
    std::size_t got = 0;
    try {
        const platform::FilePtr stream = platform::open_file(file, "rb");
        got = std::fread(head.data(), 1, head.size(), stream.get());
    } catch (const std::exception&) {
        return false;
    }
    const auto starts_with = [&](std::string_view magic, std::size_t at = 0) {
        if (got < at + magic.size()) {
            return false;
        }
        for (std::size_t i = 0; i < magic.size(); ++i) {
            if (head[at + i] != static_cast<unsigned char>(magic[i])) {
                return false;
            }
        }
        return true;
    };
    return starts_with("\x89PNG\r\n\x1a\n") || starts_with("\xff\xd8\xff") ||
           starts_with("GIF87a") || starts_with("GIF89a") || starts_with("BM") ||
           (starts_with("RIFF") && starts_with("WEBP", 8));
}

} // namespace brenmoor::launcher
