#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The small script that replaces the running launcher with a downloaded one
// once the launcher has exited, then starts it again and deletes itself.
namespace brenmoor::launcher {

// Variables of the script's environment that carry the batch script's two
// paths.
inline constexpr const char* UPDATE_NEW_VARIABLE = "BRENMOOR_UPDATE_NEW";
inline constexpr const char* UPDATE_TARGET_VARIABLE = "BRENMOOR_UPDATE_TARGET";
inline constexpr const char* UPDATE_SCRIPT_VARIABLE = "BRENMOOR_UPDATE_SCRIPT";
inline constexpr const char* UPDATE_PING_VARIABLE = "BRENMOOR_UPDATE_PING";

// Name and value pairs added to the script's environment.
using ScriptEnvironment = std::vector<std::pair<std::string, std::string>>;

// "brenmoor_update.bat" for cmd, one command per line. cmd reads a batch file
// in the console's code page, so a path with letters beyond ASCII written
// into it is garbled, and it expands "%" wherever it stands. The paths
// therefore reach the script through its environment, where they stay
// Unicode, and are expanded late ("!name!"), so a "%" in them is never read
// again: a player whose user name has accents or a "%" is not offered the
// same update at every start. The script deletes itself by the path it is
// given rather than by "%~f0", which loses a "%" under Wine. The pause's
// "ping" is run by its full path in the system folder: cmd would otherwise
// look for it first in the script's own folder, the shared temporary one.
std::vector<std::string> batch_update_script();

// The environment batch_update_script() reads: the new and the current
// executable's and the script's own full paths, and that of the system's
// ping, as UTF-8.
ScriptEnvironment batch_update_environment(const std::filesystem::path& new_exe,
                                           const std::filesystem::path& current_exe,
                                           const std::filesystem::path& script);

// The POSIX twin for sh: the new file is copied beside the old one and
// renamed over it, which works while the old one is still mapped, then
// started in the background. Paths are single-quoted, so nothing in them is
// expanded. Last, the script deletes itself and then its folder, which the
// launcher made for the update, when nothing else is left in it.
std::vector<std::string> shell_update_script(const std::filesystem::path& new_exe,
                                             const std::filesystem::path& current_exe);

// Starts the script on its own, with `environment` added to what it inherits,
// and returns at once; nothing of the launcher's is inherited beyond that.
// Windows: "cmd /c brenmoor_update.bat" run in the script's folder, so its
// path never passes through cmd's own "%" expansion, with cmd taken from the
// system folder. Elsewhere: /bin/sh.
// Throws std::system_error when it cannot be started.
void start_update_script(const std::filesystem::path& script, const ScriptEnvironment& environment);

} // namespace brenmoor::launcher
