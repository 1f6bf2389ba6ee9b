#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Process environment and well-known folders, as UTF-8.
namespace brenmoor::platform {

// The variable's value, or nothing when it is not set.
std::optional<std::string> get_env(std::string_view name);

// Sets the variable for this process and the programs it starts from now on.
// Values are UTF-8. Throws std::system_error when the system refuses.
void set_env(std::string_view name, std::string_view value);

// Removes the variable; nothing happens when it is not set.
void unset_env(std::string_view name);

// The user's home folder (USERPROFILE on Windows, HOME or the password
// database elsewhere); empty when none can be found.
std::filesystem::path home_dir();

// The running executable's own path, links resolved where the system allows.
std::filesystem::path executable_path();

// The folder the launcher's own update is downloaded into. Windows: TEMP when
// set and not empty, otherwise the working folder. Elsewhere: a folder that
// only this user may enter, made for this process on the first call (in
// TMPDIR, or /tmp) and the same on every later call. The shared /tmp itself
// would let another user plant a file or a link at the names the update
// writes. Throws std::system_error when the folder cannot be made.
std::filesystem::path temporary_folder();

} // namespace brenmoor::platform
