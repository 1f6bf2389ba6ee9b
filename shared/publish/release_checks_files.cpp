// The release checks of the files list and of the archives it names. An
// archive is judged by the launcher's own reader and extraction rules, run on
// its directory alone, so the gate refuses exactly what players would.
#include "shared/game/extract.h"
#include "shared/platform/encoding.h"
#include "shared/publish/release_checks_parts.h"
#include "shared/text.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace brenmoor::publisher::checks {
namespace {

namespace fs = std::filesystem;
namespace kind = finding_kind;
using platform::path_to_utf8;

// Fields that carry a text, or nothing.
void check_text_field(const Json& entry, const std::string& label, const char* field,
                      Severity severity, std::string_view why, Findings& found) {
    // A null value counts as absent, so only a field that is present but not text is reported. The
    // caller chooses the severity: error for destination, warning for id.
    const Json& value = member(entry, field);
    if (!value.is_null() && !value.is_string()) {
        found.add(severity, kind::FILE_ENTRY_TYPE,
                  label + ": \"" + field + "\" should be a text, not " + value.dump() + "; " +
                      std::string(why));
    }
}

// The on/off fields: the launcher reads any value as on or off, so "false"
// written as text counts as on, which is rarely what the operator meant.
void check_switch_field(const Json& entry, const std::string& label, const char* field,
                        Findings& found) {
    const Json& value = member(entry, field);
    // The reading given in the message is is_empty_value's verdict, the same test listed_archives
    // applies to "optional".
    if (!value.is_null() && !value.is_boolean()) {
        found.warning(kind::FILE_ENTRY_TYPE,
                      label + ": \"" + field + "\" should be true or false, not " + value.dump() +
                          "; the launcher reads it as " +
                          (documents::is_empty_value(value) ? "false" : "true"));
    }
}

void check_urls_field(const Json& entry, const std::string& label, Findings& found) {
    const Json& urls = member(entry, "urls");
    // When urls is absent, nothing is checked. An empty list passes, because all_of over no
    // elements is true.
    if (urls.is_null()) {
        return;
    }
    const bool list_of_texts =
        urls.is_array() &&
        std::all_of(urls.begin(), urls.end(), [](const Json& url) { return url.is_string(); });
    if (!list_of_texts) {
        found.error(kind::FILE_ENTRY_TYPE,
                    label + ": \"urls\" should be a list of web addresses, not " + urls.dump() +
                        "; players' launchers cannot download from it");
    }
}

void check_entry_shape(const Json& entry, std::size_t index, Findings& found) {
    // A non-map entry gets this one finding and no field checks, since every member lookup on it
    // would return null.
    if (!entry.is_object()) {
        found.error(kind::FILE_ENTRY_TYPE,
                    "files entry " + std::to_string(index + 1) +
                        " is not a file entry (a map with \"archive\") but " + entry.dump() +
                        "; publish refuses to run");
        return;
    }
    const std::string label = entry_label(entry, index);
    const Json& archive = member(entry, "archive");
    // An empty or absent archive only draws a warning. Any other non-text value is an error.
    if (documents::is_empty_value(archive)) {
        found.warning(kind::FILE_ENTRY_TYPE,
                      label + " has no \"archive\"; players' launchers skip the entry");
    } else if (!archive.is_string()) {
        found.error(kind::FILE_ENTRY_TYPE, label + ": \"archive\" should be a file name, not " +
                                               archive.dump() + "; publish refuses to run");
    }
    check_text_field(entry, label, "destination", Severity::error,
                     "players' launchers cannot tell where to unpack the archive", found);
    check_text_field(entry, label, "id", Severity::warning, "it is carried only", found);
    for (const char* field : {"hashCheck", "optional", "closeWow"}) {
        check_switch_field(entry, label, field, found);
    }
    check_urls_field(entry, label, found);
}

// The archive names the list holds, each once, in the list's order, with
// the destination and the optional flag of its first entry.
struct ListedArchive {
    std::string name;
    std::string destination;
    bool optional = false;
};

// Only names that check_files_list accepts are kept. For a repeated name, the first entry's
// destination and optional flag win. A non-text destination becomes ".".
std::vector<ListedArchive> listed_archives(const Json& files) {
    std::vector<ListedArchive> listed;
    std::set<std::string> seen;
    for (const Json& entry : files) {
        const Json& archive = member(entry, "archive");
        if (!archive.is_string() || archive.get_ref<const std::string&>().empty() ||
            archive_name_problem(archive.get_ref<const std::string&>())) {
            continue; // reported by the list's checks; nothing to look for
        }
        const std::string name = archive.get<std::string>();
        if (!seen.insert(name).second) {
            continue;
        }
        const Json& destination = member(entry, "destination");
        listed.push_back({name, destination.is_string() ? destination.get<std::string>() : ".",
                          !documents::is_empty_value(member(entry, "optional"))});
    }
    return listed;
}

// A game folder that does not exist, so that the extraction's containment
// rule judges entry names alone, as in the empty folder of a new player. It
// is never created.
fs::path absent_game_root() {
    // symlink_status lets even a dangling link count as taken. The loop returns the first random
    // name that nothing occupies.
    std::random_device random;
    for (;;) {
        fs::path root = fs::temp_directory_path() /
                        ("brenmoor-release-check-" + std::to_string(random()) + "-game");
        std::error_code error;
        if (!fs::exists(fs::symlink_status(root, error))) {
            return root;
        }
    }
}

class ArchiveChecker {
public:
    // Planned extraction paths are built under _game_root, so check_data_patches can compare their
    // parent folders to it directly.
    ArchiveChecker(const LauncherConfig& payload, fs::path folder, Findings& found)
        : _folder(std::move(folder)), _found(found),
          _clean_data(!documents::is_empty_value(member(payload, "cleanDataFolder"))),
          _game_root(game::resolved_path(absent_game_root())) {
        // Keep names are lowercased so that matching is case-blind, and non-text items are
        // ignored. Without a list the set stays empty, so every Data MPQ is reported when cleaning
        // is on.
        const Json& keep = member(payload, "dataKeepFiles");
        if (keep.is_array()) {
            for (const Json& name : keep) {
                if (name.is_string()) {
                    _keep.insert(text::to_lower(name.get<std::string>()));
                }
            }
        }
    }

    void check(const ListedArchive& archive) {
        const fs::path source = archive_source(_folder, archive.name);
        std::error_code error;
        // The error_code form does not throw: a source whose status cannot be read is reported as
        // missing.
        if (!fs::is_regular_file(source, error)) {
            report_missing(archive);
            return;
        }
        // The stamp recorded here is taken before the directory read below, and it is the stamp
        // the publish run is later held to.
        if (!_found.settled(source, archive.name)) {
            return; // half an upload says nothing about the finished archive
        }
        try {
            // Only the directory is read. An entry name the extraction rules refuse arrives as
            // UnsafeZipPath, and any other failure becomes an unreadable-ZIP finding.
            game::ZipReader reader(source);
            const std::vector<game::ZipEntry> entries = game::_zip_files(reader);
            // The check stops at the first unreadable entry, so the archive gets one such finding
            // and no Data check.
            if (!entries_readable(archive, reader, entries)) {
                return;
            }
            const std::vector<fs::path> planned =
                game::planned_extraction(entries, _game_root, archive.destination);
            check_data_patches(archive, planned);
        } catch (const game::UnsafeZipPath& refused) {
            _found.error(kind::ARCHIVE_UNSAFE_ENTRY,
                         archive.name + " cannot be unpacked by the launcher (" + refused.what() +
                             "); players' update runs stop at it. Rebuild the archive without "
                             "that name");
        } catch (const std::exception& unreadable) {
            _found.error(kind::ARCHIVE_NOT_ZIP,
                         archive.name + " is not a ZIP archive the launcher can read (" +
                             unreadable.what() + "); players' update runs fail on it");
        }
    }

private:
    void report_missing(const ListedArchive& archive) {
        const std::string where = " is listed in files but is in neither " + path_to_utf8(_folder) +
                                  " nor its launcher/ sub-folder; ";
        // A missing optional archive is only a warning. A required one is an error.
        if (archive.optional) {
            _found.warning(kind::ARCHIVE_MISSING,
                           archive.name + where +
                               "players' launchers report the failed download and skip it");
        } else {
            _found.error(kind::ARCHIVE_MISSING,
                         archive.name + where + "players' update runs fail on it");
        }
    }

    bool entries_readable(const ListedArchive& archive, const game::ZipReader& reader,
                          const std::vector<game::ZipEntry>& entries) {
        for (const game::ZipEntry& entry : entries) {
            if (const auto why = reader.unreadable_reason(entry)) {
                _found.error(kind::ARCHIVE_NOT_ZIP,
                             archive.name + ": the launcher cannot unpack the entry " + entry.name +
                                 " (" + *why + "); players' update runs fail on it");
                return false;
            }
        }
        return true;
    }

    // The cleaning after an update moves every MPQ directly in Data that the
    // keep list lacks: an archive installing one there would see it moved
    // out in the same run, and downloaded again at every start.
    void check_data_patches(const ListedArchive& archive, const std::vector<fs::path>& planned) {
        if (!_clean_data) {
            return;
        }
        // For example, with root R a planned path R/Data/extra.MPQ has folder R/Data, whose parent
        // is R, a name ending in .mpq whatever the case, and, unless "extra.mpq" is kept, it is
        // reported. A path R/Data/sub/x.mpq is skipped because its folder's parent is R/Data.
        for (const fs::path& path : planned) {
            const fs::path folder = path.parent_path();
            const std::string name = path_to_utf8(path.filename());
            if (folder.parent_path() != _game_root ||
                !text::iequals(path_to_utf8(folder.filename()), "Data") ||
                !text::ends_with_ignoring_case(name, ".mpq") ||
                _keep.contains(text::to_lower(name))) {
                continue;
            }
            // The message carries the archive's name, so two archives installing the same MPQ give
            // two separate findings.
            _found.error(kind::DATA_MPQ_NOT_KEPT,
                         archive.name + " installs Data/" + name +
                             ", which dataKeepFiles does not keep: the launcher moves it to the "
                             "backup folder in the same run and downloads the archive again at "
                             "every start. Add \"" +
                             name + "\" to dataKeepFiles");
        }
    }

    fs::path _folder;
    Findings& _found;
    bool _clean_data;
    fs::path _game_root;
    std::set<std::string> _keep;
};

} // namespace

void check_files_list(const Json& files, Findings& found) {
    if (!files.is_array()) {
        return;
    }
    // Exact repeats are caught by seen before the case test runs. "A.zip" then "A.zip" gives only
    // the listed-twice warning, while "A.zip" then "a.zip" gives the case error.
    std::map<std::string, std::string> by_lower_name; // lower case -> first spelling
    std::set<std::string> seen;
    for (std::size_t index = 0; index < files.size(); ++index) {
        const Json& entry = files[index];
        check_entry_shape(entry, index, found);
        const Json& archive = member(entry, "archive");
        // An empty or non-text archive has already been reported by check_entry_shape.
        if (!archive.is_string() || archive.get_ref<const std::string&>().empty()) {
            continue;
        }
        const std::string name = archive.get<std::string>();
        // A name with a problem skips the duplicate and case tests. listed_archives skips it too,
        // so it is never opened.
        if (const auto problem = archive_name_problem(name)) {
            found.error(kind::ARCHIVE_NAME, "The archive name \"" + name + "\" " + *problem +
                                                "; publish refuses to run");
            continue;
        }
        if (!seen.insert(name).second) {
            found.warning(kind::ARCHIVE_LISTED_TWICE,
                          name + " is listed twice in files; players' launchers download and "
                                 "unpack it twice. Keep one entry");
            continue;
        }
        // emplace keeps the first spelling, so a third spelling such as "A.ZIP" is reported
        // against the first one, not against the second.
        const auto [first, added] = by_lower_name.emplace(text::to_lower(name), name);
        if (!added) {
            found.error(kind::ARCHIVE_NAME_CASE,
                        name + " and " + first->second +
                            " differ only in letter case; Windows players' folders and "
                            "case-blind web servers hold only one of them. Rename one");
        }
    }
}

// The payload's list is checked, which may be the built-in one when the configuration's own list
// is empty.
void check_archives(const LauncherConfig& payload, const fs::path& public_folder, Findings& found) {
    const Json& files = member(payload, "files");
    if (!files.is_array()) {
        return;
    }
    // One checker serves every archive, so the keep set and the absent game root are built once
    // per run.
    ArchiveChecker checker(payload, public_folder, found);
    for (const ListedArchive& archive : listed_archives(files)) {
        checker.check(archive);
    }
}

} // namespace brenmoor::publisher::checks
