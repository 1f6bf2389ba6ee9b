#include "shared/platform/encoding.h"

namespace brenmoor::platform {

std::filesystem::path path_from_utf8(std::string_view text) {
    // char8_t input is read as UTF-8 on every platform; a plain std::string
    // would be read in the Windows ANSI code page instead.
    const std::u8string utf8(reinterpret_cast<const char8_t*>(text.data()), text.size());
    return std::filesystem::path(utf8);
}

std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

} // namespace brenmoor::platform
