#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The small script that replaces the running launcher with a downloaded one
// once the launcher has exited, then starts it again and deletes itself.
namespace brenmoor::launcher {

// "brenmoor_update.bat" for cmd, one command per line. cmd reads a batch file
// in the console's code page and expands "%" even inside quotes, so the
// script switches to UTF-8 first and every "%" of a path is doubled: a
// player whose user name has accents or a "%" is not offered the same update
// at every start.
std::vector<std::string> batch_update_script(const std::filesystem::path& new_exe,
                                             const std::filesystem::path& current_exe);

// The POSIX twin for sh: the new file is copied beside the old one and
// renamed over it, which works while the old one is still mapped, then
// started in the background. Paths are single-quoted, so nothing in them is
// expanded.
std::vector<std::string> shell_update_script(const std::filesystem::path& new_exe,
                                             const std::filesystem::path& current_exe);

} // namespace brenmoor::launcher
