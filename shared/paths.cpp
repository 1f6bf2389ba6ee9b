/*
 * Works out where the program's files live. In a packaged build, resources and the publisher's
 * configuration are found from the executable's resolved folder; otherwise they come from the
 * source tree named by the build configuration. Per-user folders come from environment variables,
 * with folders under home as the fallback. appdata_dir, cache_dir and client_settings_path create
 * their folder on every call, so callers never need to make it first. Resource lookup tries
 * resource_folders() in order and falls back to the first folder.
 */
#include "shared/paths.h"

#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"

#include <brenmoor/build_config.h>

namespace brenmoor::paths {
namespace {

std::filesystem::path resolved_executable() {
    std::filesystem::path exe = platform::executable_path();
    std::error_code error;
    // The error_code overload never throws; on failure the unresolved path is returned, so a link
    // that cannot be resolved still yields a usable folder.
    const auto resolved = std::filesystem::weakly_canonical(exe, error);
    return error ? exe : resolved;
}

[[maybe_unused]] std::filesystem::path executable_folder() { // used by packaged builds only
    return resolved_executable().parent_path();
}

// An empty value is treated the same as an unset one, so callers only need to test the returned
// path with empty().
std::filesystem::path non_empty_env_path(std::string_view name) {
    auto value = platform::get_env(name);
    if (!value || value->empty()) {
        return {};
    }
    return platform::path_from_utf8(*value);
}

} // namespace

std::filesystem::path project_root() {
    if constexpr (build::PACKAGED) {
        return executable_folder();
    } else {
        return platform::path_from_utf8(build::SOURCE_DIR);
    }
}

std::vector<std::filesystem::path>
packaged_resource_folders(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    // lexically_normal folds the ".." steps of the joined path without touching the disk. stem()
    // drops an extension, so "launcher.exe" looks in a folder named "launcher".
    return {folder, (folder / build::DATA_DIR_FROM_BIN / executable.stem()).lexically_normal()};
}

std::filesystem::path locate_resource(const std::vector<std::filesystem::path>& folders,
                                      const std::filesystem::path& relative) {
    for (const auto& folder : folders) {
        std::error_code error;
        // With error_code, a folder that cannot be examined counts as not holding the file, and
        // the loop goes on to the next one instead of throwing.
        if (std::filesystem::exists(folder / relative, error)) {
            return folder / relative;
        }
    }
    // When the list is empty, the result is `relative` alone, which resolves against the working
    // folder.
    return (folders.empty() ? std::filesystem::path() : folders.front()) / relative;
}

std::vector<std::filesystem::path> resource_folders() {
    if constexpr (build::PACKAGED) {
        return packaged_resource_folders(resolved_executable());
    } else {
        return {project_root()};
    }
}

std::filesystem::path roaming_dir() {
    // APPDATA is checked on every platform, not just Windows, so setting it elsewhere overrides
    // XDG_CONFIG_HOME.
    if (auto appdata = non_empty_env_path("APPDATA"); !appdata.empty()) {
        return appdata;
    }
#ifdef _WIN32
    return platform::home_dir() / "AppData" / "Roaming";
#else
    if (auto xdg = non_empty_env_path("XDG_CONFIG_HOME"); !xdg.empty()) {
        return xdg;
    }
    return platform::home_dir() / ".config";
#endif
}

std::filesystem::path appdata_dir(std::string_view name) {
    std::filesystem::path folder = roaming_dir() / platform::path_from_utf8(name);
    // This overload throws filesystem_error on failure; it simply returns when the folder already
    // exists.
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path cache_dir() {
    std::filesystem::path folder = appdata_dir() / "cache";
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path temporary_folder() {
    return platform::temporary_folder();
}

std::filesystem::path client_settings_path() {
    return appdata_dir() / "settings.json";
}

std::filesystem::path server_config_path() {
    // A non-empty configured file name takes precedence over both the packaged and the source-tree
    // locations.
    if (const std::string_view installed = build::SERVER_CONFIG_FILE; !installed.empty()) {
        return platform::path_from_utf8(installed);
    }
    if constexpr (build::PACKAGED) {
        return executable_folder() / "server-config.json";
    } else {
        return project_root() / "server" / "server-config.json";
    }
}

} // namespace brenmoor::paths
