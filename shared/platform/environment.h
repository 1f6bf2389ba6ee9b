#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Process environment and well-known folders, as UTF-8.
namespace brenmoor::platform {

// The variable's value, or nothing when it is not set.
std::optional<std::string> get_env(std::string_view name);

// The user's home folder (USERPROFILE on Windows, HOME or the password
// database elsewhere); empty when none can be found.
std::filesystem::path home_dir();

// The running executable's own path, links resolved where the system allows.
std::filesystem::path executable_path();

} // namespace brenmoor::platform
