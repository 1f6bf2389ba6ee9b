#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game folder as the launcher sees it: the game root, its Data and AddOns
// folders, how a published archive's destination is classified, and whether
// an archive is already installed. Nothing here changes the file system.
namespace brenmoor::game {

// Where an archive's destination text points.
enum class DestinationClass {
    data,   // the Data folder: MPQ patches
    addons, // Interface/AddOns
    root,   // the game root itself (client files)
    folder, // any other folder, named relative to the game root
};

// The folder that holds the game executable: its path made absolute, links
// and ".." resolved. The executable need not be called Wow.exe.
std::filesystem::path game_root_from_exe(const std::filesystem::path& wow_exe);

// game_root/Data (not created).
std::filesystem::path data_dir(const std::filesystem::path& game_root);

// game_root/Interface/AddOns (not created).
std::filesystem::path addons_dir(const std::filesystem::path& game_root);

// The destination with an empty value taken as ".", backslashes turned into
// "/", then surrounding white space removed (so blanks give "").
std::string normalize_destination(std::string_view destination);

// The class of a normalised destination as the install-state checks see it:
// "Game Root" counts as the root there.
DestinationClass destination_class(std::string_view normalized);

// The class of a normalised destination as the extraction sees it: the same,
// except that "Game Root" is a folder of that name.
DestinationClass extraction_destination_class(std::string_view normalized);

// The archive's final name component without its last extension
// ("Patch-J.zip" gives "Patch-J"), letter case kept.
std::string archive_stem(std::string_view archive);

// The add-on folder names an AddOns archive may have installed, all lower
// case and at least 3 characters long: the lower-cased stem, the stem without
// "_", the stem without "-", and each word of the stem that is not generic
// ("ui", "mod", "pack", "addon", "addons", "client"). With
// `with_joined_tokens` the non-generic words run together are added too.
std::vector<std::string> addon_name_candidates(std::string_view stem, bool with_joined_tokens);

// Whether the destination already holds what the archive provides: a
// matching MPQ directly in Data, a matching add-on folder (by name, compact
// name or .toc file), Wow.exe in the game root, or anything at the folder.
// File-system errors propagate.
bool destination_ready(const std::filesystem::path& game_root, std::string_view destination,
                       std::string_view archive);

// The one place where the archive's content lands, for the review: an
// existing matching MPQ or add-on folder when there is one, else where it
// will be created. Always exactly one element.
std::vector<std::filesystem::path> expected_output_paths(const std::filesystem::path& game_root,
                                                         std::string_view destination,
                                                         std::string_view archive);

// What an install wrote, as its record keeps it: for each written path below
// the folder the destination unpacks into (Data, Interface/AddOns, the game
// root or the named folder), its first component there, and for a path
// elsewhere in the game root (an Interface tree) the path itself; relative to
// the game root, "/"-separated, each once, in the order written. Paths outside
// the game root are left out. Recording the add-on folder rather than every
// file keeps the settings small for packs of thousands of files.
std::vector<std::string> installed_paths(const std::filesystem::path& game_root,
                                         std::string_view destination,
                                         const std::vector<std::filesystem::path>& written);

// Whether an install record's paths are all still there: true when the list
// is not empty and each names an existing file or folder below the game
// root. A path that is absolute or climbs with ".." counts as missing, so a
// hand-edited record can only cause a reinstall.
bool recorded_paths_present(const std::filesystem::path& game_root,
                            const std::vector<std::string>& recorded);

// Whether the archive must be downloaded and installed: when forced, when its
// destination is not populated, or when a recorded MD5 differs from a
// published one (compared trimmed and lower-cased). A missing local record,
// or the markers "present" and "installed", never cause a fetch.
bool needs_update(bool present, const std::optional<std::string>& remote_md5,
                  const std::optional<std::string>& local_md5, bool force = false);

} // namespace brenmoor::game
