#include "shared/game/data_folder.h"

#include "shared/game/extract_paths.h"
#include "shared/game/install_state.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/text.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>
#include <regex>
#include <set>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;
using platform::path_to_utf8;

// Where a client without any locale folder gets its realmlist files.
constexpr std::array<std::string_view, 2> FALLBACK_LOCALES = {"enUS", "enGB"};

std::vector<fs::path> fallback_targets(const fs::path& data) {
    std::vector<fs::path> targets;
    for (std::string_view locale : FALLBACK_LOCALES) {
        targets.push_back(data / path_from_utf8(locale) / path_from_utf8(REALMLIST_FILE_NAME));
    }
    return targets;
}

// The locale folders of Data, sorted by name ignoring case.
std::vector<fs::path> locale_folders(const fs::path& data) {
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
        if (entry.is_directory() && is_locale_folder(path_to_utf8(entry.path().filename()))) {
            folders.push_back(entry.path());
        }
    }
    std::stable_sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return text::iless(path_to_utf8(a.filename()), path_to_utf8(b.filename()));
    });
    return folders;
}

std::vector<fs::path> realmlist_targets(const fs::path& game_root) {
    std::vector<fs::path> targets = find_realmlist_files(game_root);
    return targets.empty() ? fallback_targets(data_dir(game_root)) : targets;
}

// The file's content as UTF-8 with undecodable bytes dropped, trimmed; nothing
// when it cannot be read (which only means that it will be rewritten).
std::optional<std::string> read_trimmed(const fs::path& path) {
    try {
        const platform::FilePtr file = platform::open_file(path, "rb");
        std::string bytes;
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
            bytes.append(buffer, got);
        }
        if (std::ferror(file.get())) {
            return std::nullopt;
        }
        return std::string(text::trim(text::drop_invalid_utf8(bytes)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool holds_line(const fs::path& path, std::string_view line) {
    const std::optional<std::string> content = read_trimmed(path);
    return content && *content == line;
}

// `path` with its links resolved, when that lies in the game root or in its
// Data folder (players move Data to another drive and link it back; a link
// they made there is theirs). Anywhere else a link someone planted would
// lead the write or move out of the game folder: LinkLeavesGameFolder.
fs::path resolved_in_game_folder(const fs::path& path, const fs::path& game_root,
                                 std::string_view not_done) {
    const fs::path file = resolved_path(path);
    if (is_within(file, resolved_path(game_root)) ||
        is_within(file, resolved_path(data_dir(game_root)))) {
        return file;
    }
    fs::path shown = path.lexically_normal().lexically_relative(game_root.lexically_normal());
    throw LinkLeavesGameFolder(path_to_utf8(shown.empty() ? path : shown.make_preferred()) +
                               " leads through a link to " + path_to_utf8(file) +
                               ", outside the game folder; " + std::string(not_done) +
                               ". Remove the link and update again.");
}

// Every target resolved, in order, refused as a whole before any is written.
std::vector<fs::path> resolved_targets(const std::vector<fs::path>& targets,
                                       const fs::path& game_root) {
    std::vector<fs::path> files;
    files.reserve(targets.size());
    for (const fs::path& target : targets) {
        files.push_back(
            resolved_in_game_folder(target, game_root, "the realmlist was not written"));
    }
    return files;
}

} // namespace

std::string same_file_key(const fs::path& path) {
    std::string key = path_to_utf8(resolved_path(path));
#ifdef _WIN32
    key = text::to_lower(key);
#endif
    return key;
}

bool is_locale_folder(std::string_view name) {
    if (std::find(KNOWN_LOCALES.begin(), KNOWN_LOCALES.end(), name) != KNOWN_LOCALES.end()) {
        return true;
    }
    static const std::regex shape(LOCALE_FOLDER.begin(), LOCALE_FOLDER.end());
    return std::regex_match(name.begin(), name.end(), shape);
}

std::vector<fs::path> find_realmlist_files(const fs::path& game_root) {
    const fs::path data = data_dir(game_root);
    if (!fs::exists(data)) {
        return {};
    }
    std::vector<fs::path> files;
    const fs::path own = data / path_from_utf8(REALMLIST_FILE_NAME);
    if (fs::is_regular_file(own)) {
        files.push_back(own);
    }
    for (const fs::path& folder : locale_folders(data)) {
        files.push_back(folder / path_from_utf8(REALMLIST_FILE_NAME));
    }
    return files;
}

std::vector<std::string> detected_locales(const fs::path& game_root) {
    const fs::path data = data_dir(game_root);
    if (!fs::exists(data)) {
        return {};
    }
    std::vector<std::string> names;
    for (const fs::path& folder : locale_folders(data)) {
        names.push_back(path_to_utf8(folder.filename()));
    }
    return names;
}

RealmlistRefused::RealmlistRefused()
    : std::runtime_error("The server's realmlist holds control characters; it was not written.") {
}

std::string realmlist_line(std::string_view value) {
    const std::string_view trimmed = text::trim(value);
    // A line break would smuggle a second command into the client's
    // configuration; no host name holds one, or any other control character.
    if (text::has_control_character(trimmed)) {
        throw RealmlistRefused();
    }
    if (text::starts_with_ignoring_case(trimmed, "set ")) {
        return std::string(trimmed);
    }
    return "set realmlist " + std::string(trimmed);
}

std::vector<fs::path> pending_realmlists(const fs::path& game_root,
                                         std::string_view realmlist_value) {
    const std::string line = realmlist_line(realmlist_value);
    const std::vector<fs::path> targets = realmlist_targets(game_root);
    // The review would promise a write that write_realmlist refuses: refuse
    // here already, before the player is asked anything.
    resolved_targets(targets, game_root);
    std::set<std::string> seen;
    std::vector<fs::path> pending;
    for (const fs::path& target : targets) {
        // Only a path whose folder exists can be resolved; the key is then
        // lower-cased on every system, a looser test than write_realmlist's.
        const fs::path keyed = fs::exists(target.parent_path()) ? resolved_path(target) : target;
        if (!seen.insert(text::to_lower(path_to_utf8(keyed))).second) {
            continue;
        }
        if (fs::exists(target) && holds_line(target, line)) {
            continue;
        }
        pending.push_back(target);
    }
    return pending;
}

std::vector<fs::path> write_realmlist(const fs::path& game_root, std::string_view realmlist_value) {
    const std::string line = realmlist_line(realmlist_value);
    const std::string content = text::with_platform_line_ends(line + "\n");
    // Judged before Data (or a fallback locale folder) is made, which does
    // not change the targets: an empty Data folder falls back as a missing
    // one does.
    const std::vector<fs::path> targets = realmlist_targets(game_root);
    const std::vector<fs::path> files = resolved_targets(targets, game_root);
    fs::create_directories(data_dir(game_root));

    std::set<std::string> seen;
    std::vector<fs::path> current;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const fs::path& file = files[i];
        if (!seen.insert(same_file_key(file)).second) {
            continue;
        }
        fs::create_directories(file.parent_path());
        if (!(fs::exists(file) && holds_line(file, line))) {
            platform::write_file_atomically(file, content);
        }
        current.push_back(targets[i]);
    }
    return current;
}

std::vector<fs::path> extra_mpq_files(const fs::path& game_root,
                                      const std::vector<std::string>& keep_files) {
    const fs::path data = data_dir(game_root);
    if (!fs::exists(data)) {
        return {};
    }
    std::set<std::string> keep;
    for (const std::string& name : keep_files) {
        keep.insert(text::to_lower(name));
    }
    std::vector<fs::path> extra;
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
        const fs::path name = entry.path().filename();
        if (entry.is_regular_file() && text::iequals(path_to_utf8(name.extension()), ".mpq") &&
            !keep.contains(text::to_lower(path_to_utf8(name)))) {
            extra.push_back(entry.path());
        }
    }
    return extra;
}

std::vector<fs::path> clean_data_folder(const fs::path& game_root,
                                        const std::vector<std::string>& keep_files) {
    const fs::path backup = data_dir(game_root) / path_from_utf8(BACKUP_FOLDER_NAME);
    const std::vector<fs::path> extra = extra_mpq_files(game_root, keep_files);
    if (!extra.empty()) {
        const fs::path resolved_backup =
            resolved_in_game_folder(backup, game_root, "no patch was moved out of Data");
        // A backup folder that is Data itself would make every move a move
        // onto the file itself, and replacing the "older backup" would delete
        // the patch.
        if (resolved_backup == resolved_path(data_dir(game_root))) {
            throw LinkLeavesGameFolder(std::string(BACKUP_FOLDER_NAME) +
                                       " leads through a link back into Data; no patch was "
                                       "moved out of Data. Remove the link and update again.");
        }
    }
    std::vector<fs::path> moved;
    for (const fs::path& file : extra) {
        fs::create_directories(backup);
        const fs::path destination = backup / file.filename();
        // The newest foreign copy wins; Windows will not rename over a file.
        if (fs::exists(destination)) {
            fs::remove(destination);
        }
        fs::rename(file, destination);
        moved.push_back(destination);
    }
    return moved;
}

} // namespace brenmoor::game
