#pragma once

#include "launcher/core/update_text.h"
#include "shared/defaults.h"
#include "shared/hashing.h"
#include "shared/net/net.h"

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The update run's look at the game folder before anything changes: which
// archives to fetch, what is already in place, and the review the player is
// shown. Reads the game folder; writes nothing.
namespace brenmoor::launcher {

using documents::Json;

// A configuration value the run cannot use, such as a `files` element that
// is not an object. The text says which one and why.
class ConfigurationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One `files` element as the run reads it.
struct FileEntry {
    std::string archive;     // "" means the entry is ignored
    std::string destination; // "." when empty
    FileKind kind = FileKind::client;
    bool hash_check = true; // absent counts as on
    bool optional = false;
    net::UrlList urls;
};

// The configuration's `files`, in order. Null or absent gives none. Throws
// ConfigurationError for a list element that is not an object, or an
// archive, destination or urls value of the wrong type.
std::vector<FileEntry> file_entries(const defaults::LauncherConfig& config);

// Entries found in place and entries still to fetch, for one file kind.
struct KindCount {
    int ready = 0;
    int needed = 0;
};

// Indexed by FileKind.
using KindCounts = std::array<KindCount, 3>;
KindCount& count_of(KindCounts& counts, FileKind kind);

struct UpdatePlan {
    std::vector<FileEntry> fetch; // in the configuration's order
    KindCounts counts;
    // The installed map after planning: what was found in place recorded.
    Json installed = Json::object();
};

// The published MD5 the run checks an entry against: the hash list's, unless
// the entry turns the check off.
std::optional<std::string> published_md5(const FileEntry& entry, const hashing::HashList& hashes);

// The size the hash list publishes for the entry's archive, whether or not
// the entry's digest is checked; nothing when it gives none.
std::optional<std::uint64_t> published_size(const FileEntry& entry,
                                            const hashing::HashList& hashes);

// Walks the entries: each one that needs fetching (forced, not in place, or
// outdated by its published MD5) is planned; every other one is counted
// ready and recorded in a copy of `installed` with its published MD5, or
// "present" when it has none and no record yet. File-system errors propagate.
UpdatePlan plan_updates(const std::filesystem::path& game_root,
                        const std::vector<FileEntry>& entries, const hashing::HashList& hashes,
                        const Json& installed, bool force);

// The status of a kind after planning: pending with the count still needed,
// up to date, or none.
StatusReport planned_status(FileKind kind, const KindCount& count);
// The status of a kind after installing: needs update, up to date, or none.
StatusReport final_status(FileKind kind, const KindCount& count);

// The configuration's switches and lists for the Data folder and realmlist.
bool clean_data_folder_enabled(const defaults::LauncherConfig& config);
std::vector<std::string> data_keep_files(const defaults::LauncherConfig& config);
// The configuration's `realmlist`, or DEFAULT_REALMLIST when empty.
std::string run_realmlist(const defaults::LauncherConfig& config);

// The review's items for the planned entries, the foreign patch files and
// the pending realmlist files, each output path tested for existence now.
std::vector<ReviewItem> _change_items(const std::filesystem::path& root,
                                      const std::vector<FileEntry>& plan,
                                      const std::vector<std::filesystem::path>& moved,
                                      const std::vector<std::filesystem::path>& realm_files,
                                      std::string_view realmlist_line);

} // namespace brenmoor::launcher
