#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

// Where things live: the program's resources, the per-user folder with the
// settings and the download cache, and the publisher's configuration file.
namespace brenmoor::paths {

inline constexpr std::string_view APP_NAME = "BrenmoorVantor";
inline constexpr std::string_view SERVER_APP_NAME = "BrenmoorVantorServer";

// Packaged: the executable's folder, links resolved. Otherwise the source
// tree's root (the folder holding `shared/`).
std::filesystem::path project_root();

// The resource that the components name, in the first of resource_folders()
// that holds it; joined onto the first folder when none does. Resources live
// under "assets".
template <typename... Parts> std::filesystem::path resource_path(const Parts&... parts);

// Where a packaged program looks for its resources, in this order: beside
// the executable (a portable or Windows install, or a build folder), then its
// installed share folder, reached from the executable's folder
// (/usr/bin/brenmoor-launcher: /usr/share/brenmoor-launcher), so that a
// package unpacked anywhere finds its own resources.
std::vector<std::filesystem::path>
packaged_resource_folders(const std::filesystem::path& executable);

// The folders resources are looked for in: packaged_resource_folders() of
// the running executable in a packaged build, project_root() otherwise.
std::vector<std::filesystem::path> resource_folders();

// `relative` in the first folder where it exists; joined onto the first
// folder when it exists in none (the caller then finds nothing and says so).
std::filesystem::path locate_resource(const std::vector<std::filesystem::path>& folders,
                                      const std::filesystem::path& relative);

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

// An installed Linux publisher: the build's configuration file under /etc.
// Other packaged builds: server-config.json beside the executable. Otherwise
// project_root()/server/server-config.json.
std::filesystem::path server_config_path();

template <typename... Parts> std::filesystem::path resource_path(const Parts&... parts) {
    std::filesystem::path relative;
    ((relative /= std::filesystem::path(parts)), ...);
    return locate_resource(resource_folders(), relative);
}

} // namespace brenmoor::paths
