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

} // namespace brenmoor::platform
