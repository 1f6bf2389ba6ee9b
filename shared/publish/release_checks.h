#pragma once

#include "shared/publish/file_stamps.h"
#include "shared/publish/publisher.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The operator's release gate: what is wrong with a configuration and its
// public folder, found before any player's launcher meets it. The checks read
// the configuration, the archives' directories and the published
// launcher.json; they never write.
namespace brenmoor::publisher {

enum class Severity {
    error,   // players' launchers would fail, loop or install the wrong thing
    warning, // players are served, but not as the operator meant
};

// One thing wrong with a release.
struct Finding {
    Severity severity = Severity::error;
    std::string kind;    // stable name for scripts, one of finding_kind
    std::string message; // one line for the operator: what, why it matters, what to do

    bool operator==(const Finding&) const = default;
};

// The names of the kinds of findings, as scripts see them in `check --json`.
namespace finding_kind {
inline constexpr std::string_view PUBLIC_FOLDER_MISSING = "public-folder-missing";
inline constexpr std::string_view CONFIG_INVALID = "config-invalid";
inline constexpr std::string_view ARCHIVE_MISSING = "archive-missing";
inline constexpr std::string_view FILE_BEING_WRITTEN = "file-being-written";
inline constexpr std::string_view ARCHIVE_NOT_ZIP = "archive-not-zip";
inline constexpr std::string_view ARCHIVE_UNSAFE_ENTRY = "archive-unsafe-entry";
inline constexpr std::string_view DATA_MPQ_NOT_KEPT = "data-mpq-not-kept";
inline constexpr std::string_view ARCHIVE_LISTED_TWICE = "archive-listed-twice";
inline constexpr std::string_view ARCHIVE_NAME_CASE = "archive-name-case";
inline constexpr std::string_view ARCHIVE_NAME = "archive-name";
inline constexpr std::string_view FILE_ENTRY_TYPE = "file-entry-type";
inline constexpr std::string_view LAUNCHER_EXE_MISSING = "launcher-exe-missing";
inline constexpr std::string_view LAUNCHER_NOT_WINDOWS = "launcher-not-windows";
inline constexpr std::string_view LAUNCHER_VERSION = "launcher-version";
inline constexpr std::string_view PLAIN_HTTP = "plain-http";
inline constexpr std::string_view NOT_WEB_ADDRESS = "not-web-address";
inline constexpr std::string_view ACCENT_COLOUR = "accent-colour";
inline constexpr std::string_view NEWS_ITEM = "news-item";
inline constexpr std::string_view REALM_CHECK = "realm-check";
inline constexpr std::string_view CHUNK_STORE = "chunk-store";
inline constexpr std::string_view MIRROR_STALE = "mirror-stale";
inline constexpr std::string_view MIRROR_UNREACHABLE = "mirror-unreachable";
} // namespace finding_kind

// "error" or "warning".
std::string_view severity_name(Severity severity);

// How many of the findings have the severity.
std::size_t count_of(const std::vector<Finding>& findings, Severity severity);

// "error: {message}" or "warning: {message}", the tool's line for a finding.
std::string finding_line(const Finding& finding);

// The findings for scripts: {"errors": n, "warnings": n, "findings":
// [{"severity", "kind", "message"}, ...]}, findings in the order found.
Json findings_json(const std::vector<Finding>& findings);

// What the checks judge files against.
struct CheckOptions {
    // The time now, against which a file changed within SETTLE_TIME counts
    // as still being written. Empty: the system clock.
    std::function<release::Clock::time_point()> clock;
};

// The findings, and the files as the checks read them.
struct CheckedRelease {
    std::vector<Finding> findings;
    // Every listed archive found and the launcher executable, stamped before
    // they were read: a publish run given these (PublishOptions::checked)
    // publishes only these files as they were.
    FileStamps files;
};

// Every finding about the configuration and its public folder, each once, in
// a fixed order: the public folder, the configuration's shape, the files
// list, the archives (existence, still being written, ZIP directory, entry
// names by the launcher's own extraction rules, Data patches the cleaning
// would move out), the launcher executable (still being written, a complete
// Windows program) and its version, addresses, branding, news and the realm
// check. Reads each archive's directory, not its contents; hashes only the
// launcher executable. Never writes.
CheckedRelease inspect_release(const ServerConfig& config, const CheckOptions& options = {});

// The findings of inspect_release alone.
std::vector<Finding> check_release(const ServerConfig& config, const CheckOptions& options = {});

} // namespace brenmoor::publisher
