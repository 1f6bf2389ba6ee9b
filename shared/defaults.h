#pragma once

#include "shared/documents.h"

#include <array>
#include <brenmoor/build_config.h>
#include <string_view>

// The built-in launcher configuration: what the launcher knows about its
// server before, or without, fetching launcher.json.
namespace brenmoor::defaults {

using documents::Json;
// The launcher configuration: always the built-in tree with a document laid
// over it by deep_merge. Elements of `files` are FileEntry maps, of `news`
// NewsItem maps.
using LauncherConfig = Json;

// The version set once in CMake (project VERSION), so the launcher, the
// publisher and the packages never disagree.
inline constexpr std::string_view LAUNCHER_VERSION = build::VERSION;

// Build-time settings: loopback in dev and test builds, placeholders under
// the reserved .example domain in release builds.
inline constexpr std::string_view DEFAULT_BASE_URL = build::DEFAULT_BASE_URL;
inline constexpr std::string_view DEFAULT_PLAIN_URL = build::DEFAULT_PLAIN_URL;
inline constexpr std::string_view DEFAULT_REALMLIST = build::DEFAULT_REALMLIST;
inline constexpr std::string_view DEFAULT_REALM_HOST = build::REALM_CHECK_HOST;
inline constexpr std::string_view DEFAULT_PUBLIC_FOLDER = build::DEFAULT_PUBLIC_FOLDER;

inline constexpr std::array<std::string_view, 9> DATA_KEEP_FILES = {
    "common.MPQ",  "common-2.MPQ", "expansion.MPQ", "lichking.MPQ", "patch.MPQ",
    "patch-2.MPQ", "patch-3.MPQ",  "Patch-J.mpq",   "Patch-W.MPQ",
};

// Where a mirror serves launcher.json and md5.txt, tried in this order.
inline constexpr std::array<std::string_view, 2> CONFIG_URL_PATHS = {"/launcher.json",
                                                                     "/launcher/launcher.json"};
inline constexpr std::array<std::string_view, 2> MD5_URL_PATHS = {"/md5.txt", "/launcher/md5.txt"};

inline constexpr int DEFAULT_WORLD_PORT = 8085;
inline constexpr int DEFAULT_AUTH_PORT = 3724;
inline constexpr double DEFAULT_REALM_TIMEOUT = 1.5;
inline constexpr int DEFAULT_REALM_INTERVAL = 20;
inline constexpr std::string_view DEFAULT_ACCENT_COLOR = "#C9A227";
inline constexpr std::string_view DEFAULT_LAUNCHER_ARCHIVE = "Brenmoor-Vantor.exe";

// The five built-in FileEntry records and the two built-in NewsItem records.
// Read-only: default_launcher_config() hands out copies.
extern const Json DEFAULT_FILES;
extern const Json DEFAULT_NEWS;

// A new, fully independent built-in configuration, top-level keys in the
// document's order. Callers may change it freely.
LauncherConfig default_launcher_config();

// The built-in configuration with `document` laid over it. A document that is
// null, false, 0, "" or [] yields the built-in configuration; any other
// non-object throws documents::MergeError.
LauncherConfig merge_over_defaults(const Json& document);

// What a launcher.json may be: a few MiB and a few dozen levels. A real one
// is a few KiB, four levels deep, with a few dozen keys to a map.
inline constexpr documents::DocumentLimits LAUNCHER_CONFIG_LIMITS{
    .max_bytes = std::size_t{4} << 20,
    .max_depth = 32,
    .max_object_keys = 1024,
    .max_keys = 65536,
};

// Parses launcher.json text and lays it over the built-in configuration.
// Throws documents::DocumentTooLarge beyond LAUNCHER_CONFIG_LIMITS,
// nlohmann::json::parse_error for text that is not JSON and
// documents::MergeError for a top level that cannot be merged.
LauncherConfig parse_launcher_config(std::string_view text);

} // namespace brenmoor::defaults
