#pragma once

#include <optional>
#include <string_view>

// Which pictures from the network the launcher decodes at all: PNG and JPEG,
// told by their first bytes and never by a file name or a server's word.
// Every other format (GIF, BMP, SVG, ICO, TIFF, WebP ...) brings a decoder
// of its own to attack and nothing the launcher's artwork needs.
namespace brenmoor::imaging {

enum class PictureFormat { png, jpeg };

// The format the bytes start like, or nothing when they start like neither
// a PNG nor a JPEG.
std::optional<PictureFormat> picture_format(std::string_view head);

} // namespace brenmoor::imaging
