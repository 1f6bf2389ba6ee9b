#pragma once

#include <cstdint>
#include <string_view>

// The rules of the cached logo and banner images.
namespace brenmoor::launcher {

// A cached or downloaded image counts only from this size on: anything
// smaller is an error page or a placeholder, not artwork.
inline constexpr std::uintmax_t MIN_BRANDING_IMAGE_BYTES = 2048;

// Whether a branding `logo` or `banner` value names an image: not empty
// after trimming, and not "None", "." or "/".
bool names_image(std::string_view value);

// Whether the bytes start like a PNG or a JPEG, the only pictures the window
// decodes. The core has no image decoder: this is a first sieve, and the
// window still refuses bytes that pass but do not decode within its limits.
bool looks_like_image(std::string_view bytes);

} // namespace brenmoor::launcher
