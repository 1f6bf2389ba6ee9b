#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

// The rules of the cached logo and banner images.
namespace brenmoor::launcher {

// A cached or downloaded image counts only from this size on: anything
// smaller is an error page or a placeholder, not artwork.
inline constexpr std::uintmax_t MIN_BRANDING_IMAGE_BYTES = 2048;

// Whether a branding `logo` or `banner` value names an image: not empty
// after trimming, and not "None", "." or "/".
bool names_image(std::string_view value);

// Whether `file` exists and holds at least MIN_BRANDING_IMAGE_BYTES; then it
// is shown and not downloaded again, unless the window cannot show it.
bool cached_image_usable(const std::filesystem::path& file);

// Whether `file` starts like a PNG, JPEG, GIF, BMP or WebP image. The core
// has no image decoder: this is a first sieve, and the window still refuses
// a file that passes but does not decode within its limits.
bool looks_like_image(const std::filesystem::path& file);

} // namespace brenmoor::launcher
