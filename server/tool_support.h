#pragma once

#include "server/tool.h"
#include "shared/publish/publisher.h"
#include "shared/publish/release_checks.h"

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the sub-commands share: their option parser, the configuration file,
// and the errors that become the tool's exit status.
namespace brenmoor::publish_tool {

// A failure the operator can act on; ends the command with EXIT_FAILED.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Wrong arguments; ends the command with EXIT_USAGE.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string_view name;     // "--port"
    std::string_view argument; // "N" for an option that takes a value, empty for a flag
    std::string_view help;
};

class Options {
public:
    bool has(std::string_view name) const;
    std::optional<std::string> value(std::string_view name) const;
    // The option's value as a whole number in [low, high], or `fallback` when
    // the option is absent. Throws UsageError for anything else.
    long integer(std::string_view name, long low, long high, long fallback) const;

    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> flags;
};

// Parses "--name value", "--name=value" and "--flag" against the specs.
// Throws UsageError for unknown options, missing values and stray arguments.
Options parse_options(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs);

// The --config value, or the default server configuration path.
std::filesystem::path config_path(const Options& options);

// The server configuration in the file, laid over the built-in one. Throws
// ToolError when the file is missing or not a readable JSON object, so that a
// damaged file is reported instead of being replaced with the defaults.
publisher::ServerConfig load_server_config(const std::filesystem::path& file);

// Writes a whole configuration file (atomically, two-space JSON).
void save_server_config(const std::filesystem::path& file, const publisher::ServerConfig& config);

// Saves what a command changed in the configuration it loaded: the file is
// read again as it is now, and only the values at the `owned` JSON pointers
// that differ between `loaded` and `changed` are written into it, the rest
// kept as the file now has it, so an operator's edit made while the command
// ran survives. Replaced atomically. Throws ToolError when the file cannot
// be read now (it is then left alone).
void save_changed_values(const std::filesystem::path& file, const publisher::ServerConfig& loaded,
                         const publisher::ServerConfig& changed,
                         std::span<const std::string_view> owned);

// What a publish run writes into the configuration; the rest is the
// operator's (launcherUpdate's version too).
inline constexpr std::array<std::string_view, 4> PUBLISHED_VALUES = {
    "/lastPublished", "/launcherUpdate/archive", "/launcherUpdate/md5", "/launcherUpdate/urls"};

// Options shared by the commands that hash files.
extern const OptionSpec JOBS_OPTION;
// The --jobs value, else one per core (at most 16): files hashed at once.
unsigned hash_jobs(const Options& options);

// The library's options for a run with `jobs` files hashed at once, at the
// context's time.
publisher::PublishOptions publish_options(unsigned jobs, const Context& context);

// The release checks' options: the context's time.
publisher::CheckOptions check_options(const Context& context);

// Prints each line as it comes (flushed, so a long run shows its progress).
publisher::LogFn print_lines(std::ostream& out);

// Prints each finding of the release checks on a line of its own.
void print_findings(const std::vector<publisher::Finding>& findings, std::ostream& out);

// "2 errors, 1 warning", or "No problems" when there are no findings.
std::string findings_summary(const std::vector<publisher::Finding>& findings);

// The release gate before a run: prints the findings of the release checks
// (the same as `check` without --mirrors) and returns them with the stamps
// of the files they read, for the run to publish only those.
publisher::CheckedRelease run_release_checks(const publisher::ServerConfig& config,
                                             const Context& context);

// How many of the findings are errors.
std::size_t error_count(const publisher::CheckedRelease& checked);

// Whether a file the run would publish is still being written: no run
// publishes then, --force or not, since it would sign half an upload.
bool still_being_written(const publisher::CheckedRelease& checked);

// On a host with only the online key: renews the freshness of the release
// published there (publisher::renew_freshness), printing its log, and
// returns what in the public folder the signed release does not cover, as
// one line saying what to do, or nothing when the folder is as signed.
std::optional<std::string> renew_signed_release(const publisher::ServerConfig& config,
                                                const publisher::PublishOptions& options,
                                                std::ostream& out);

// "1 error" or "3 errors".
std::string errors_text(std::size_t count);

// The message on one line: the tool reports every failure as a single line,
// and some messages carry their own line break (the missing public folder).
std::string one_line(std::string message);

// The path as the operator reads it in messages.
std::string shown(const std::filesystem::path& path);

} // namespace brenmoor::publish_tool
