#pragma once

// Internal to the release checks and the release preview: the collector the
// checks report into, the parts themselves (one file each by what they look
// at) and the readers of configuration values they share.
#include "shared/publish/release_checks.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brenmoor::publisher::checks {

// Gathers findings in the order found, dropping repeats, so that a fault met
// from two sides (an archive listed twice, say) is reported once; and the
// stamps of the files the checks read.
class Findings {
public:
    // `now`: what a file changed within SETTLE_TIME is measured against.
    explicit Findings(release::Clock::time_point now = release::Clock::now()) : _now(now) {}

    // Records the file's stamp before the checks read it, and reports it as
    // still being written when it changed within SETTLE_TIME of now: its
    // content is not worth judging yet. False then. A file whose stamp
    // cannot be taken is left to the read that follows to report.
    bool settled(const std::filesystem::path& file, std::string_view label);

    void error(std::string_view kind, std::string message);
    void warning(std::string_view kind, std::string message);
    void add(Severity severity, std::string_view kind, std::string message);
    std::vector<Finding> take() { return std::move(_found); }
    FileStamps take_stamps() { return std::move(_stamps); }

private:
    release::Clock::time_point _now;
    std::vector<Finding> _found;
    FileStamps _stamps;
};

// The value under `key` of a map, or null when absent or not a map.
const Json& member(const Json& map, std::string_view key);

// The text under `key` of a map; "" when absent or not a string.
std::string text_member(const Json& map, std::string_view key);

// The value as text: a string as it is, anything else in its JSON form.
std::string shown_value(const Json& value);

// How an entry of `files` is named in messages: its archive, else its place.
std::string entry_label(const Json& entry, std::size_t index);

// The shape of each files entry, archive names md5.txt cannot carry, names
// listed twice or differing only in letter case.
void check_files_list(const Json& files, Findings& found);

// Each listed archive: present, a ZIP archive the launcher can read, entry
// names extraction accepts, and no MPQ that the Data cleaning would move out
// in the same run. `payload` is the launcher configuration to be published.
void check_archives(const LauncherConfig& payload, const std::filesystem::path& public_folder,
                    Findings& found);

// launcherExePath a Windows program, and the announced versions newer than
// the published ones when the executable changes.
void check_launcher(const ServerConfig& config, const LauncherConfig& payload,
                    const std::filesystem::path& public_folder, Findings& found);

// The chunk store as the release published in the folder lists it: every
// index and list readable, every chunk present with its stored size, each
// index matching its archive; and a usable chunkGraceDays.
void check_chunk_store(const ServerConfig& config, const std::filesystem::path& public_folder,
                       Findings& found);

// baseUrl, mirrors, links and download addresses; the accent colour; news
// items; the realm check's numbers.
void check_site(const LauncherConfig& payload, Findings& found);

} // namespace brenmoor::publisher::checks
