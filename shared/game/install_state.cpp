/*
 * Answers questions about the game folder without changing it. Destination text is normalised and
 * sorted into the Data, AddOns, root or named-folder class. Each class is checked its own way: a
 * matching MPQ in Data, an add-on folder found through name candidates built from the archive
 * stem, the game executable in the root, or anything at a named folder. installed_paths turns the
 * paths an extraction wrote into short records relative to the game root. recorded_paths_present
 * later checks those records, and needs_update combines presence with the MD5 values to decide
 * whether to fetch.
 */
#include "shared/game/install_state.h"

#include "shared/platform/encoding.h"
#include "shared/text.h"

#include <algorithm>
#include <array>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;
using platform::path_to_utf8;

// Words that say what kind of archive it is rather than which add-on.
constexpr std::array<std::string_view, 6> GENERIC_WORDS = {"ui",    "mod",    "pack",
                                                           "addon", "addons", "client"};

// Candidates shorter than this would match almost any folder by substring.
constexpr std::size_t MIN_CANDIDATE_LENGTH = 3;

// `removed` is a set of characters, not a substring: each character of `text` found in it is
// dropped, so without("retail-ui_x", "_-") gives "retailuix".
std::string without(std::string_view text, std::string_view removed) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (removed.find(c) == std::string_view::npos) {
            out += c;
        }
    }
    return out;
}

// Length in characters, not bytes, so a non-ASCII name is not over-counted.
std::size_t utf8_length(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each character counts
    // once; "aé" is three bytes but gives 2.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Dashes become underscores, the text is split on underscores, and empty or generic pieces are
// dropped, keeping order and duplicates; "retail-ui_pack" gives only "retail".
std::vector<std::string> stem_tokens(std::string_view lowered_stem) {
    std::string dashes_as_underscores(lowered_stem);
    std::replace(dashes_as_underscores.begin(), dashes_as_underscores.end(), '-', '_');
    std::vector<std::string> tokens;
    std::size_t start = 0;
    // `<=` lets the last piece after the final separator be read. For "abc_" the second pass sees
    // start == size, takes an empty piece, skips it, and stops at start 5. An empty stem gives no
    // tokens.
    while (start <= dashes_as_underscores.size()) {
        std::size_t end = dashes_as_underscores.find('_', start);
        if (end == std::string::npos) {
            end = dashes_as_underscores.size();
        }
        const std::string piece = dashes_as_underscores.substr(start, end - start);
        const bool generic =
            std::find(GENERIC_WORDS.begin(), GENERIC_WORDS.end(), piece) != GENERIC_WORDS.end();
        if (!piece.empty() && !generic) {
            tokens.push_back(piece);
        }
        start = end + 1;
    }
    return tokens;
}

// Exact equality, unlike mentions_candidate, which matches substrings.
bool contains(const std::vector<std::string>& candidates, std::string_view text) {
    return std::find(candidates.begin(), candidates.end(), text) != candidates.end();
}

// Whether some candidate occurs anywhere in `text`; a candidate equal to the
// whole text counts, so this covers plain membership too.
bool mentions_candidate(const std::vector<std::string>& candidates, std::string_view text) {
    return std::any_of(candidates.begin(), candidates.end(), [&](const std::string& candidate) {
        return text.find(candidate) != std::string_view::npos;
    });
}

// Drops both "_" and "-", so "retail-ui" becomes "retailui" and can match a candidate with the
// separators removed.
std::string compact_form(std::string_view lowered_name) {
    return without(lowered_name, "_-");
}

// Only the final component, decoded as UTF-8 and lower-cased, so folder names compare against the
// lower-case candidates.
std::string lowered_file_name(const fs::path& path) {
    return text::to_lower(path_to_utf8(path.filename()));
}

// Only the last extension is split off, so "Patch-J.MPQ" matches stem "patch-j" but
// "Patch-J.mpq.bak" matches nothing.
bool is_mpq_with_stem(const fs::directory_entry& entry, std::string_view stem) {
    const fs::path name = entry.path().filename();
    return entry.is_regular_file() && text::iequals(path_to_utf8(name.extension()), ".mpq") &&
           text::iequals(path_to_utf8(name.stem()), stem);
}

// Only direct children are looked at, and the first match in directory order is returned.
// directory_iterator throws if the folder cannot be read, so callers check that it exists first.
std::optional<fs::path> first_mpq_with_stem(const fs::path& data, std::string_view stem) {
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
        if (is_mpq_with_stem(entry, stem)) {
            return entry.path();
        }
    }
    return std::nullopt;
}

// Whether the file name matches the shell pattern "*{suffix}" the way the file
// system compares names: Windows ignores letter case, others do not.
bool matches_suffix_pattern(std::string_view name, std::string_view suffix) {
#ifdef _WIN32
    return text::ends_with_ignoring_case(name, suffix);
#else
    return name.ends_with(suffix);
#endif
}

// An add-on folder whose name says nothing may still carry the add-on's own
// table-of-contents file, e.g. a folder "MyUI" holding RetailUI.toc.
bool holds_matching_toc(const fs::path& folder, const std::vector<std::string>& wanted) {
    // On systems that keep letter case, only these two spellings of the extension are found. The
    // folder is read once per pattern.
    for (std::string_view pattern : {".toc", ".TOC"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = path_to_utf8(entry.path().filename());
            if (!matches_suffix_pattern(name, pattern)) {
                continue;
            }
            const std::string toc_stem = text::to_lower(path_to_utf8(entry.path().stem()));
            // The .toc stem is lower-cased and tested in its raw and compact forms, so
            // "Retail_UI.toc" matches the candidate "retailui".
            if (mentions_candidate(wanted, toc_stem) ||
                mentions_candidate(wanted, compact_form(toc_stem))) {
                return true;
            }
        }
    }
    return false;
}

// Any sub-folder counts if its name contains a candidate. For stem "Retail-UI" the candidates are
// "retail-ui", "retailui" and "retail", so a folder "RetailUI_Core" matches through "retailui".
bool addon_installed(const fs::path& addons, std::string_view stem) {
    const std::vector<std::string> wanted = addon_name_candidates(stem, true);
    for (const fs::directory_entry& entry : fs::directory_iterator(addons)) {
        if (!entry.is_directory()) {
            continue;
        }
        const std::string name = lowered_file_name(entry.path());
        if (mentions_candidate(wanted, name) || mentions_candidate(wanted, compact_form(name)) ||
            holds_matching_toc(entry.path(), wanted)) {
            return true;
        }
    }
    return false;
}

// The review's guess at the add-on folder: a looser twin of addon_installed
// (no joined tokens, substrings of the plain name only, no .toc files).
std::optional<fs::path> likely_addon_folder(const fs::path& addons, std::string_view stem) {
    // Returns the first matching folder in directory order. The compact name must equal a
    // candidate rather than contain one.
    const std::vector<std::string> wanted = addon_name_candidates(stem, false);
    for (const fs::directory_entry& entry : fs::directory_iterator(addons)) {
        if (!entry.is_directory()) {
            continue;
        }
        const std::string name = lowered_file_name(entry.path());
        if (mentions_candidate(wanted, name) || contains(wanted, compact_form(name))) {
            return entry.path();
        }
    }
    return std::nullopt;
}

// "data" and "interface/addons" ignore letter case, with a trailing "/" accepted on those two
// only. The root words must be spelled exactly, so "Root" or "GAME" fall through to folder.
DestinationClass classify(std::string_view normalized, bool game_root_text_is_root) {
    const std::string lowered = text::to_lower(normalized);
    if (lowered == "data" || lowered == "data/") {
        return DestinationClass::data;
    }
    if (lowered == "interface/addons" || lowered == "addons" || lowered == "interface/addons/") {
        return DestinationClass::addons;
    }
    // An empty value reaches here from blank input, since normalize_destination trims "  " to "".
    // "Game Root" counts as the root only when the caller asks for it.
    if (normalized == "." || normalized.empty() || normalized == "root" || normalized == "game" ||
        (game_root_text_is_root && normalized == "Game Root")) {
        return DestinationClass::root;
    }
    return DestinationClass::folder;
}

// The folder the destination unpacks into, as the extraction places files.
fs::path unpack_folder(const fs::path& game_root, std::string_view destination) {
    // Uses the extraction's view, so "Game Root" is the folder game_root/Game Root here, matching
    // where files were actually written.
    const std::string normalized = normalize_destination(destination);
    switch (extraction_destination_class(normalized)) {
    case DestinationClass::data:
        return data_dir(game_root);
    case DestinationClass::addons:
        return addons_dir(game_root);
    case DestinationClass::root:
        return game_root;
    case DestinationClass::folder:
        break;
    }
    return game_root / path_from_utf8(normalized);
}

// "Tools/" names the same folder as "Tools", but compares as a path below it.
fs::path without_trailing_separator(const fs::path& path) {
    // lexically_normal keeps "Tools/" with an empty file name, so the parent is taken, giving
    // "Tools". A bare root such as "/" has no relative part and is kept.
    const fs::path normal = path.lexically_normal();
    return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
}

// `path` below `folder` without leaving it, or nothing; both taken as they
// are spelled, links not resolved.
std::optional<fs::path> relative_inside(const fs::path& path, const fs::path& folder) {
    // lexically_relative gives "" when the roots differ (another drive, for example), a path
    // starting with ".." when `path` lies outside, and "." when both are equal. For folder /g and
    // path /g/Data/x.mpq the result is "Data/x.mpq".
    const fs::path relative =
        without_trailing_separator(path).lexically_relative(without_trailing_separator(folder));
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") {
        return std::nullopt;
    }
    return relative;
}

// Where an extracted path is recorded: extraction writes below the resolved
// folders, so the game root is compared resolved too.
std::optional<fs::path> recorded_form(const fs::path& written, const fs::path& root,
                                      const fs::path& resolved_root, const fs::path& folder) {
    // The resolved root is tried first because written paths lie below resolved folders. The root
    // as spelled is the fallback for when the two spellings differ.
    std::optional<fs::path> in_root = relative_inside(written, resolved_root);
    if (!in_root) {
        in_root = relative_inside(written, root);
    }
    if (!in_root) {
        return std::nullopt;
    }
    // `folder` and `root` both come from fs::absolute of the same game root, so they compare as
    // spelled.
    const std::optional<fs::path> folder_in_root = relative_inside(folder, root);
    if (!folder_in_root) {
        return in_root; // a folder outside the game root: the path itself
    }
    // The destination is the root itself, so only the top component is kept: "Wow.exe", or
    // "Interface" for Interface/AddOns/X/a.lua.
    if (*folder_in_root == ".") {
        return *in_root->begin(); // the game root itself
    }
    // With folder Interface/AddOns, the written path Interface/AddOns/RetailUI/core.lua is
    // recorded as "Interface/AddOns/RetailUI". A written Fonts/x.ttf is not below the folder and
    // is kept whole.
    const std::optional<fs::path> below = relative_inside(*in_root, *folder_in_root);
    if (!below) {
        return in_root;
    }
    return *folder_in_root / *below->begin();
}

bool has_parent(const fs::path& relative) {
    return std::any_of(relative.begin(), relative.end(),
                       [](const fs::path& part) { return part == ".."; });
}

// The view points into the optional's string and is valid only while that value lives. An absent
// value gives an empty view.
std::string_view trimmed_md5(const std::optional<std::string>& value) {
    return value ? text::trim(*value) : std::string_view();
}

} // namespace

// weakly_canonical resolves the part of the path that exists and normalises the rest by its
// spelling, so the executable need not exist yet.
fs::path game_root_from_exe(const fs::path& wow_exe) {
    return fs::weakly_canonical(fs::absolute(wow_exe)).parent_path();
}

fs::path data_dir(const fs::path& game_root) {
    return game_root / "Data";
}

fs::path addons_dir(const fs::path& game_root) {
    return game_root / "Interface" / "AddOns";
}

std::string normalize_destination(std::string_view destination) {
    // An empty value becomes "." before trimming. Both "" and whitespace-only input end up in the
    // root class.
    std::string normalized(destination.empty() ? std::string_view(".") : destination);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    return std::string(text::trim(normalized));
}

DestinationClass destination_class(std::string_view normalized) {
    return classify(normalized, true);
}

DestinationClass extraction_destination_class(std::string_view normalized) {
    return classify(normalized, false);
}

// Only the last extension is removed: "a.tar.gz" gives "a.tar".
std::string archive_stem(std::string_view archive) {
    return path_to_utf8(path_from_utf8(archive).stem());
}

std::vector<std::string> addon_name_candidates(std::string_view stem, bool with_joined_tokens) {
    const std::string lowered = text::to_lower(stem);
    const std::vector<std::string> tokens = stem_tokens(lowered);

    // Order matters: the three whole-stem forms come first, and the de-duplication below keeps the
    // first copy of each.
    std::vector<std::string> all = {lowered, without(lowered, "_"), without(lowered, "-")};
    all.insert(all.end(), tokens.begin(), tokens.end());
    if (with_joined_tokens) {
        std::string joined;
        for (const std::string& token : tokens) {
            joined += token;
        }
        all.push_back(joined);
    }

    std::vector<std::string> wanted;
    for (std::string& candidate : all) {
        // A stem such as "ui" gives three 2-character forms and no tokens, so the list is empty
        // and addon_installed can never match it.
        if (utf8_length(candidate) >= MIN_CANDIDATE_LENGTH && !contains(wanted, candidate)) {
            wanted.push_back(std::move(candidate));
        }
    }
    return wanted;
}

bool destination_ready(const fs::path& game_root, std::string_view destination,
                       std::string_view archive) {
    const std::string normalized = normalize_destination(destination);
    const std::string stem = archive_stem(archive);
    switch (destination_class(normalized)) {
    case DestinationClass::data: {
        const fs::path data = data_dir(game_root);
        // The exists check comes first because reading a missing folder throws. Errors from
        // reading an existing folder still propagate.
        return fs::exists(data) && first_mpq_with_stem(data, stem).has_value();
    }
    case DestinationClass::addons: {
        const fs::path addons = addons_dir(game_root);
        return fs::exists(addons) && addon_installed(addons, stem);
    }
    case DestinationClass::root:
        // On a system that keeps letter case, a spelling such as "WOW.EXE" is found by neither
        // check.
        return fs::exists(game_root / "Wow.exe") || fs::exists(game_root / "wow.exe");
    case DestinationClass::folder:
        break;
    }
    // Anything at the path counts, including an empty folder or a file.
    return fs::exists(game_root / path_from_utf8(normalized));
}

std::vector<fs::path> expected_output_paths(const fs::path& game_root, std::string_view destination,
                                            std::string_view archive) {
    const std::string normalized = normalize_destination(destination);
    const std::string stem = archive_stem(archive);
    switch (destination_class(normalized)) {
    case DestinationClass::data: {
        const fs::path data = data_dir(game_root);
        if (fs::exists(data)) {
            // Reporting the existing file keeps its real letter case, which may differ from the
            // stem.
            if (auto existing = first_mpq_with_stem(data, stem)) {
                return {*existing};
            }
        }
        return {data / path_from_utf8(stem + ".mpq")};
    }
    case DestinationClass::addons: {
        const fs::path addons = addons_dir(game_root);
        if (fs::exists(addons)) {
            if (auto existing = likely_addon_folder(addons, stem)) {
                return {*existing};
            }
        }
        return {addons / path_from_utf8(stem)};
    }
    case DestinationClass::root: {
        // On a file system that ignores case both checks see the same file,
        // and the answer is Wow.exe.
        const bool only_lower_case =
            !fs::exists(game_root / "Wow.exe") && fs::exists(game_root / "wow.exe");
        return {game_root / (only_lower_case ? "wow.exe" : "Wow.exe")};
    }
    case DestinationClass::folder:
        break;
    }
    return {game_root / path_from_utf8(normalized)};
}

std::vector<std::string> installed_paths(const fs::path& game_root, std::string_view destination,
                                         const std::vector<fs::path>& written) {
    // fs::absolute does not resolve links. The error_code overload means a resolution failure
    // falls back to the unresolved root instead of throwing.
    const fs::path root = fs::absolute(game_root);
    std::error_code error;
    fs::path resolved_root = fs::weakly_canonical(root, error);
    if (error) {
        resolved_root = root;
    }
    // Uses the same class view as the extraction, so the folder here is the one files were written
    // into.
    const fs::path folder = fs::absolute(unpack_folder(game_root, destination));
    std::vector<std::string> recorded;
    for (const fs::path& path : written) {
        const std::optional<fs::path> form = recorded_form(path, root, resolved_root, folder);
        if (!form) {
            continue;
        }
        std::string text;
        // Joined with "/" on every platform, so records do not depend on the native separator.
        for (const fs::path& part : *form) {
            text += (text.empty() ? "" : "/") + path_to_utf8(part);
        }
        // The first occurrence keeps its place, so the order written is preserved.
        if (!contains(recorded, text)) {
            recorded.push_back(std::move(text));
        }
    }
    return recorded;
}

bool recorded_paths_present(const fs::path& game_root, const std::vector<std::string>& recorded) {
    // An empty record means nothing is known to be installed, which counts as absent.
    if (recorded.empty()) {
        return false;
    }
    return std::all_of(recorded.begin(), recorded.end(), [&](const std::string& text) {
        const fs::path relative = path_from_utf8(text);
        // has_root_path also catches drive-relative forms such as "C:x" on Windows, not only fully
        // absolute paths.
        if (text.empty() || relative.has_root_path() || has_parent(relative)) {
            return false;
        }
        std::error_code error;
        // With the error_code overload, an unreadable path counts as missing instead of throwing.
        return fs::exists(game_root / relative, error);
    });
}

bool needs_update(bool present, const std::optional<std::string>& remote_md5,
                  const std::optional<std::string>& local_md5, bool force) {
    // A forced install or an empty destination needs an update whatever the hashes say.
    if (force || !present) {
        return true;
    }
    const std::string local = text::to_lower(trimmed_md5(local_md5));
    // A missing record, an empty one or a marker never triggers a fetch, even when a remote MD5 is
    // published.
    if (local.empty() || local == "present" || local == "installed") {
        return false;
    }
    const std::string remote = text::to_lower(trimmed_md5(remote_md5));
    // " ABC " against "abc" compares equal after trimming and lower-casing. An unpublished remote
    // MD5 never forces an update.
    return !remote.empty() && remote != local;
}

} // namespace brenmoor::game
