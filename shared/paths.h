#pragma once

#include <filesystem>
#include <string_view>

// Where things live: the program's resources, the per-user folder with the
// settings and the download cache, and the publisher's configuration file.
namespace brenmoor::paths {

inline constexpr std::string_view APP_NAME = "BrenmoorVantor";
inline constexpr std::string_view SERVER_APP_NAME = "BrenmoorVantorServer";

// Packaged: the executable's folder, links resolved. Otherwise the source
// tree's root (the folder holding `shared/`).
std::filesystem::path project_root();

// The components joined onto the resource base: the executable's folder in a
// packaged build, project_root() otherwise. Resources live under "assets".
template <typename... Parts> std::filesystem::path resource_path(const Parts&... parts);

// The user's roaming application-data folder: APPDATA when set and not empty;
// otherwise home/AppData/Roaming on Windows and $XDG_CONFIG_HOME (or
// home/.config) elsewhere.
std::filesystem::path roaming_dir();

// roaming_dir()/name, created with missing parents on every call. Throws
// std::filesystem::filesystem_error when it cannot be created.
std::filesystem::path appdata_dir(std::string_view name = APP_NAME);

// appdata_dir()/cache, created on every call.
std::filesystem::path cache_dir();

// appdata_dir()/settings.json; the folder is created, the file is not.
std::filesystem::path client_settings_path();

// The folder the launcher's own update is downloaded to: TEMP when set and
// not empty, otherwise the current working folder, on Windows; a private
// folder made for this run elsewhere (platform::temporary_folder()).
std::filesystem::path temporary_folder();

// Packaged: server-config.json beside the executable. Otherwise
// project_root()/server/server-config.json.
std::filesystem::path server_config_path();

// The base resource_path() joins onto.
std::filesystem::path resource_base();

template <typename... Parts> std::filesystem::path resource_path(const Parts&... parts) {
    std::filesystem::path result = resource_base();
    ((result /= std::filesystem::path(parts)), ...);
    return result;
}

} // namespace brenmoor::paths
