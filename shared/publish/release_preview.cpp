/*
 * Works out what publishing a dry run's result would change for players, by comparing it with the
 * md5.txt and launcher.json the public folder serves now. preview_release reads both documents and
 * parses them into the published hash list and config. It then fills a ReleasePreview in three
 * passes: archive changes by name and MD5, the downloads an up-to-date player would make (archives
 * first, then the launcher update), and line diffs of both documents. preview_lines turns that
 * preview into text for the operator. A missing published launcher.json and an unreadable one are
 * told apart, because they lead to different running launcher versions.
 */
#include "shared/publish/release_preview.h"

#include "shared/platform/files.h"
#include "shared/publish/line_diff.h"
#include "shared/publish/release_checks_parts.h"
#include "shared/text.h"
#include "shared/version.h"

#include <algorithm>
#include <set>

namespace brenmoor::publisher {
namespace {

namespace fs = std::filesystem;

// A missing path or a folder gives "", the same as an empty file; a failed look also counts as
// absent, since the error code is dropped.
std::string read_if_present(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return {};
    }
    return platform::read_whole_file(file);
}

using checks::member;
using checks::text_member;

// MD5s are compared trimmed and lower-cased, so " ABC1" and "abc1" are the same hash.
std::string normal_md5(std::string_view md5) {
    return text::to_lower(text::trim(md5));
}

// Added and changed archives come in the new list's iteration order, and removed ones follow them.
// Example: before {a, b} and after {b with another MD5, c} give b changed, c added, then a
// removed.
std::vector<ArchiveChange> archive_changes(const hashing::HashList& before,
                                           const hashing::HashList& after) {
    std::vector<ArchiveChange> changes;
    for (const auto& [name, entry] : after.items()) {
        const hashing::HashEntry* old = before.find(name);
        if (old == nullptr) {
            changes.push_back({ArchiveChange::Kind::added, name, std::nullopt, entry.size});
        } else if (normal_md5(old->md5) != normal_md5(entry.md5)) {
            changes.push_back({ArchiveChange::Kind::changed, name, old->size, entry.size});
        }
    }
    for (const auto& [name, entry] : before.items()) {
        if (after.find(name) == nullptr) {
            changes.push_back({ArchiveChange::Kind::removed, name, entry.size, std::nullopt});
        }
    }
    return changes;
}

// The archive names the config's files list; entries with no archive or an empty one are left out,
// and duplicates collapse.
std::set<std::string> listed_names(const Json& config) {
    std::set<std::string> names;
    const Json& files = member(config, "files");
    if (files.is_array()) {
        for (const Json& entry : files) {
            const std::string name = text_member(entry, "archive");
            if (!name.empty()) {
                names.insert(name);
            }
        }
    }
    return names;
}

// The launcher's update decision per archive: a new entry's destination is
// not populated yet; a known one is fetched again when its hash check is on
// and the published MD5 changed.
void add_archive_downloads(const Json& before_config, const hashing::HashList& before,
                           const PublishResult& result, ReleasePreview& preview) {
    // Comes from the published config; when that lists no files, the set is empty and every
    // archive counts as newly listed.
    const std::set<std::string> known = listed_names(before_config);
    std::set<std::string> counted;
    const Json& files = member(result.payload, "files");
    if (!files.is_array()) {
        return;
    }
    for (const Json& entry : files) {
        const std::string name = text_member(entry, "archive");
        const hashing::HashEntry* now = result.hashes.find(name);
        // Skipped are entries without a name, names this release's hash list lacks, and names
        // already counted, so an archive listed twice is downloaded and summed once.
        if (name.empty() || now == nullptr || !counted.insert(name).second) {
            continue;
        }
        const Json& check = member(entry, "hashCheck");
        // A null hashCheck counts as on; any other value counts as on unless
        // documents::is_empty_value finds it empty.
        const bool hash_check = check.is_null() || !documents::is_empty_value(check);
        const bool fetched =
            !known.contains(name) ||
            (hash_check && hashing::lookup_md5(before, name) != normal_md5(now->md5));
        if (fetched) {
            preview.downloads.push_back(name);
            // An unknown size adds 0, so download_bytes then counts less than players fetch.
            preview.download_bytes += now->size.value_or(0);
        }
    }
}

// A launcher with another MD5, announced under a newer version than the one
// players run now, is downloaded by every launcher at its next start.
void add_launcher_download(const Json& before_config, const PublishResult& result,
                           ReleasePreview& preview) {
    const Json& update = member(result.payload, "launcherUpdate");
    const std::string md5 = normal_md5(text_member(update, "md5"));
    std::string archive = text_member(update, "archive");
    // With no archive named, the default launcher archive name is used.
    if (archive.empty()) {
        archive = defaults::DEFAULT_LAUNCHER_ARCHIVE;
    }
    const Json& old_update = member(before_config, "launcherUpdate");
    std::string running = text_member(old_update, "version");
    // A null config means nothing was published, so players run the built-in version; an
    // unreadable one is an empty object, and running keeps text_member's result for an absent
    // version.
    if (!before_config.is_object()) {
        running = defaults::LAUNCHER_VERSION;
    }
    const hashing::HashEntry* file = result.hashes.find(archive);
    // Any one of these means no launcher download: no new MD5, the same MD5 as published, an
    // archive this release does not hash, or a version not newer than the running one, compared as
    // version tuples.
    if (md5.empty() || md5 == normal_md5(text_member(old_update, "md5")) || file == nullptr ||
        version::version_tuple(text_member(update, "version")) <= version::version_tuple(running)) {
        return;
    }
    // The suffix sets it apart from game archives in the operator's list.
    preview.downloads.push_back(archive + " (launcher update)");
    preview.download_bytes += file->size.value_or(0);
}

std::vector<std::string> lines_of(std::string_view text) {
    const std::vector<std::string_view> views = text::split_lines(text);
    // Each line view is copied into a string, because the views point into text.
    return {views.begin(), views.end()};
}

// md5.txt's data lines: its comments carry nothing for players, and its time
// stamp alone would make every release look changed.
std::vector<std::string> data_lines(std::string_view md5_text) {
    std::vector<std::string> lines = lines_of(md5_text);
    // Lines are tested after trimming, so an indented '#' line is also a comment; the lines that
    // are kept stay untrimmed.
    std::erase_if(lines, [](const std::string& line) { return text::trim(line).starts_with('#'); });
    return lines;
}

std::string size_text(const std::optional<std::uint64_t>& size) {
    // An unknown size reads "size unknown" rather than 0 bytes.
    return size ? std::to_string(*size) + " bytes" : std::string("size unknown");
}

} // namespace

ReleasePreview preview_release(const fs::path& public_folder, const PublishResult& result) {
    const std::string before_md5 = read_if_present(public_folder / "md5.txt");
    const std::string before_json = read_if_present(public_folder / "launcher.json");
    const hashing::HashList before_hashes = hashing::parse_md5_txt(before_md5);
    Json before_config; // null: nothing published, or nothing readable
    try {
        if (!before_json.empty()) {
            before_config = defaults::parse_launcher_config(before_json);
        }
    } catch (const std::exception&) {
        before_config = Json::object(); // published but unreadable: players have no list
    }

    ReleasePreview preview;
    preview.archives = archive_changes(before_hashes, result.hashes);
    add_archive_downloads(before_config, before_hashes, result, preview);
    add_launcher_download(before_config, result, preview);
    // The published file's raw lines are set against the payload as format_json writes it, so a
    // published launcher.json formatted another way shows changes even when its data is the same.
    preview.launcher_json_diff =
        unified_diff(lines_of(before_json), lines_of(documents::format_json(result.payload)));
    preview.md5_txt_diff = unified_diff(data_lines(before_md5), data_lines(result.md5));
    return preview;
}

std::vector<std::string> preview_lines(const ReleasePreview& preview) {
    std::vector<std::string> lines;
    if (preview.archives.empty()) {
        lines.push_back("Archives: no change");
    } else {
        lines.push_back("Archives:");
    }
    for (const ArchiveChange& change : preview.archives) {
        switch (change.kind) {
        case ArchiveChange::Kind::added:
            lines.push_back("  added    " + change.name + "  " + size_text(change.new_size));
            break;
        case ArchiveChange::Kind::changed:
            lines.push_back("  changed  " + change.name + "  " + size_text(change.old_size) +
                            " -> " + size_text(change.new_size));
            break;
        case ArchiveChange::Kind::removed:
            lines.push_back("  removed  " + change.name + "  (was " + size_text(change.old_size) +
                            ")");
            break;
        }
    }
    const std::size_t count = preview.downloads.size();
    // Example: one download of 2048 bytes reads "...downloads 1 file, 2048 bytes:"; no downloads
    // reads "...0 files, 0 bytes" with no colon, since no list follows.
    lines.push_back("A player who is up to date downloads " + std::to_string(count) +
                    (count == 1 ? " file, " : " files, ") + std::to_string(preview.download_bytes) +
                    " bytes" + (count == 0 ? "" : ":"));
    for (const std::string& name : preview.downloads) {
        lines.push_back("  " + name);
    }
    // An unchanged document gets a single "no change" line; a changed one gets ---/+++ headers for
    // the published and new sides, then the diff lines.
    const auto add_diff = [&lines](const char* name, const std::vector<std::string>& diff) {
        if (diff.empty()) {
            lines.push_back(std::string(name) + ": no change");
            return;
        }
        lines.push_back(std::string("--- ") + name + " (published)");
        lines.push_back(std::string("+++ ") + name + " (this release)");
        lines.insert(lines.end(), diff.begin(), diff.end());
    };
    add_diff("launcher.json", preview.launcher_json_diff);
    add_diff("md5.txt", preview.md5_txt_diff);
    return lines;
}

} // namespace brenmoor::publisher
