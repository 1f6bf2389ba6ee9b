#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The two doors between UTF-8 text (documents, settings, messages) and file
// system paths. Going through them keeps non-ASCII folders working with the
// wide-character APIs on Windows and the byte paths on Linux alike.
namespace brenmoor::platform {

// The path named by UTF-8 text.
std::filesystem::path path_from_utf8(std::string_view text);

// The path as UTF-8 text, with the platform's own separators.
std::string path_to_utf8(const std::filesystem::path& path);

} // namespace brenmoor::platform
