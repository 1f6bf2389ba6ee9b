#include "shared/ui/picture_format.h"

namespace brenmoor::imaging {

std::optional<PictureFormat> picture_format(std::string_view head) {
    // The PNG signature whole; a JPEG's start-of-image marker and the first
    // byte of the next marker.
    if (head.starts_with(std::string_view("\x89PNG\r\n\x1a\n", 8))) {
        return PictureFormat::png;
    }
    if (head.starts_with(std::string_view("\xFF\xD8\xFF", 3))) {
        return PictureFormat::jpeg;
    }
    return std::nullopt;
}

} // namespace brenmoor::imaging
