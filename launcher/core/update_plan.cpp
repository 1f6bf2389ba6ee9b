/*
 * Reads the server configuration's file list into FileEntry values and turns them, with the hash
 * list and the installed record, into an UpdatePlan. Wrongly typed fields are refused with
 * ConfigurationError. plan_updates walks the entries in order and checks each against its
 * published MD5, whether it is in place, and what is recorded for it. It then either queues the
 * entry for fetching or counts it ready and records it, and these per-kind counts feed
 * planned_status and final_status. The remaining functions read the Data folder and realmlist
 * settings and build the review items for the planned entries.
 */
#include "launcher/core/update_plan.h"

#include "launcher/core/launcher_state.h"
#include "shared/game/install_state.h"

namespace brenmoor::launcher {
namespace {

// index is zero-based but the text counts from one, so index 0 reads "File entry 1 of the server's
// configuration".
std::string describe_entry(std::size_t index) {
    return "File entry " + std::to_string(index + 1) + " of the server's configuration";
}

// A text field of an entry: "" when absent or null; other types are refused.
std::string text_field(const Json& entry, const char* key, std::size_t index) {
    const auto found = entry.find(key);
    // For "destination" an empty result later becomes "."; for "archive" it makes plan_updates
    // skip the entry.
    if (found == entry.end() || found->is_null()) {
        return {};
    }
    if (!found->is_string()) {
        throw ConfigurationError(describe_entry(index) + " has a \"" + key +
                                 "\" value that is not text.");
    }
    return found->get<std::string>();
}

bool flag_field(const Json& entry, const char* key, bool when_absent) {
    const auto found = entry.find(key);
    // Only a missing key falls back to when_absent; a present value of any type, null included, is
    // handed to truth_value.
    return found == entry.end() ? when_absent : truth_value(*found);
}

// A list of texts: nothing when absent, null or empty; anything else that is
// not a list of texts is refused with `what` in the text.
std::vector<std::string> text_list(const Json& value, const std::string& what) {
    std::vector<std::string> texts;
    if (documents::is_empty_value(value)) {
        return texts;
    }
    if (!value.is_array()) {
        throw ConfigurationError(what + " is not a list.");
    }
    // The first element that is not text throws, and nothing collected so far is returned.
    for (const Json& element : value) {
        if (!element.is_string()) {
            throw ConfigurationError(what + " holds a value that is not text.");
        }
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

FileEntry read_entry(const Json& element, std::size_t index) {
    if (!element.is_object()) {
        throw ConfigurationError(describe_entry(index) + " is not an object.");
    }
    FileEntry entry;
    entry.archive = text_field(element, "archive", index);
    entry.destination = text_field(element, "destination", index);
    if (entry.destination.empty()) {
        entry.destination = ".";
    }
    // The kind is derived after the default is applied, so an absent destination is classified as
    // "." rather than "".
    entry.kind = _file_kind(entry.destination);
    entry.hash_check = flag_field(element, "hashCheck", true);
    entry.optional = flag_field(element, "optional", false);
    // A present null "urls" goes through text_list and leaves the list empty, just as an absent
    // key does.
    const auto urls = element.find("urls");
    if (urls != element.end()) {
        entry.urls = text_list(*urls, "The \"urls\" of " + describe_entry(index));
    }
    return entry;
}

std::optional<std::string> recorded_value(const Json& installed, const std::string& archive) {
    const auto found = installed.find(archive);
    // A record that is not text, such as a number, counts as no record, the same as a missing one.
    if (found == installed.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

} // namespace

std::vector<FileEntry> file_entries(const defaults::LauncherConfig& config) {
    std::vector<FileEntry> entries;
    const auto files = config.find("files");
    if (files == config.end() || files->is_null()) {
        return entries;
    }
    if (!files->is_array()) {
        throw ConfigurationError("The server's file list is not a list.");
    }
    // Elements are read in order and the first bad one throws, so no partial list is returned.
    for (std::size_t index = 0; index < files->size(); ++index) {
        entries.push_back(read_entry((*files)[index], index));
    }
    return entries;
}

KindCount& count_of(KindCounts& counts, FileKind kind) {
    // FileKind values are used directly as indexes into the three slots of KindCounts.
    return counts[static_cast<std::size_t>(kind)];
}

std::optional<std::string> published_md5(const FileEntry& entry, const hashing::HashList& hashes) {
    // With the check off, no MD5 is given even when the list publishes one, so needs_update sees
    // no published digest.
    if (!entry.hash_check) {
        return std::nullopt;
    }
    return hashing::lookup_md5(hashes, entry.archive);
}

std::optional<std::uint64_t> published_size(const FileEntry& entry,
                                            const hashing::HashList& hashes) {
    const hashing::HashEntry* published = hashing::lookup_entry(hashes, entry.archive);
    // Unlike published_md5, this ignores hash_check, so a size can be returned for an entry whose
    // digest is not checked.
    return published == nullptr ? std::nullopt : published->size;
}

UpdatePlan plan_updates(const std::filesystem::path& game_root,
                        const std::vector<FileEntry>& entries, const hashing::HashList& hashes,
                        const Json& installed, bool force) {
    UpdatePlan plan;
    // A non-object record, such as null or an array, leaves the default empty object in place.
    if (installed.is_object()) {
        plan.installed = installed;
    }
    for (const FileEntry& entry : entries) {
        // Entries without an archive are neither fetched nor counted in any kind.
        if (entry.archive.empty()) {
            continue;
        }
        const std::optional<std::string> published = published_md5(entry, hashes);
        const bool present = game::destination_ready(game_root, entry.destination, entry.archive);
        // The value is read from the copy being updated, so a repeated archive later in the list
        // sees what an earlier entry recorded.
        const std::optional<std::string> recorded = recorded_value(plan.installed, entry.archive);
        KindCount& count = count_of(plan.counts, entry.kind);
        // A fetched entry keeps its old record here; only entries found ready are written below.
        if (game::needs_update(present, published, recorded, force)) {
            plan.fetch.push_back(entry);
            ++count.needed;
            continue;
        }
        ++count.ready;
        if (published) {
            // An installation found in place adopts the published MD5 the
            // first time it is seen, so a later change on the server shows.
            plan.installed[entry.archive] = *published;
        } else if (!plan.installed.contains(entry.archive)) {
            // When the list publishes no MD5, an existing record is left as it is, and "present"
            // is written only where there is none.
            plan.installed[entry.archive] = "present";
        }
    }
    return plan;
}

StatusReport planned_status(FileKind kind, const KindCount& count) {
    // A needed count takes precedence over ready: ready 3 and needed 1 give pending with 1.
    if (count.needed != 0) {
        return {status_line(kind), StatusState::pending, count.needed, {}};
    }
    if (count.ready != 0) {
        return {status_line(kind), StatusState::up_to_date, 0, {}};
    }
    return {status_line(kind), StatusState::none, 0, {}};
}

StatusReport final_status(FileKind kind, const KindCount& count) {
    if (count.needed != 0) {
        // The order of checks is the same as in planned_status, but a remaining needed count
        // reports needs_update without a number.
        return {status_line(kind), StatusState::needs_update, 0, {}};
    }
    if (count.ready != 0) {
        return {status_line(kind), StatusState::up_to_date, 0, {}};
    }
    return {status_line(kind), StatusState::none, 0, {}};
}

bool clean_data_folder_enabled(const defaults::LauncherConfig& config) {
    const auto found = config.find("cleanDataFolder");
    // An absent key means enabled; a present one is judged by truth_value.
    return found == config.end() || truth_value(*found);
}

std::vector<std::string> data_keep_files(const defaults::LauncherConfig& config) {
    const auto found = config.find("dataKeepFiles");
    if (found == config.end()) {
        return {};
    }
    return text_list(*found, "The server's \"dataKeepFiles\"");
}

std::string run_realmlist(const defaults::LauncherConfig& config) {
    const auto found = config.find("realmlist");
    if (found != config.end() && !found->is_null()) {
        if (!found->is_string()) {
            throw ConfigurationError("The server's \"realmlist\" is not text.");
        }
        // An empty text falls back to the default just as absent or null does, while a value that
        // is not text throws instead.
        if (!found->get<std::string>().empty()) {
            return found->get<std::string>();
        }
    }
    return std::string(defaults::DEFAULT_REALMLIST);
}

std::vector<ReviewItem> _change_items(const std::filesystem::path& root,
                                      const std::vector<FileEntry>& plan,
                                      const std::vector<std::filesystem::path>& moved,
                                      const std::vector<std::filesystem::path>& realm_files,
                                      std::string_view realmlist_line) {
    std::vector<PlannedOutput> outputs;
    // Each planned entry gives one output, in plan order, with paths from expected_output_paths.
    for (const FileEntry& entry : plan) {
        outputs.push_back({entry.archive, entry.kind,
                           game::expected_output_paths(root, entry.destination, entry.archive)});
    }
    return review_items(root, outputs, moved, realm_files, realmlist_line);
}

} // namespace brenmoor::launcher
