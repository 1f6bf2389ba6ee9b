#pragma once

#include <filesystem>

// Symbolic links for tests. Not every system lets a test make them (Windows
// without developer mode, Wine through mingw's runtime), so each helper says
// whether it could and the test skips what needs the link.
namespace brenmoor::testing {

// Makes `link` point at the folder `target`; false when links are not allowed.
bool make_directory_link(const std::filesystem::path& target, const std::filesystem::path& link);

// Makes `link` point at the file `target` (which need not exist); false when
// links are not allowed.
bool make_file_link(const std::filesystem::path& target, const std::filesystem::path& link);

} // namespace brenmoor::testing
