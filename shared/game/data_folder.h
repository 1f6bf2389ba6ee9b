#pragma once

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The two chores that keep a client pointed at this server: foreign MPQ
// patches moved out of Data, and the server's realmlist line written for every
// client locale. Each has a read-only twin that tells the review what would
// change. File-system errors propagate, except the reading of an existing
// realmlist file.
namespace brenmoor::game {

// Locale codes of the clients the server supports.
inline constexpr std::array<std::string_view, 13> KNOWN_LOCALES = {
    "deDE", "enGB", "enUS", "esES", "esMX", "frFR", "itIT",
    "koKR", "ptBR", "ptPT", "ruRU", "zhCN", "zhTW",
};

// The shape of any locale folder name: two small letters, two capitals.
inline constexpr std::string_view LOCALE_FOLDER = "^[a-z]{2}[A-Z]{2}$";

inline constexpr std::string_view REALMLIST_FILE_NAME = "realmlist.wtf";

// The folder in Data that foreign MPQ files are moved into.
inline constexpr std::string_view BACKUP_FOLDER_NAME = "_brenmoor_backup";

// Whether the folder name is a client locale: one of KNOWN_LOCALES or any
// name shaped like LOCALE_FOLDER ("enUS" yes, "ENUS" and "enus" no).
bool is_locale_folder(std::string_view name);

// The realmlist files to keep in line: Data/realmlist.wtf when that file
// exists, then realmlist.wtf in each locale folder of Data (names compared
// ignoring case), whether or not it exists yet. Empty without a Data folder.
std::vector<std::filesystem::path> find_realmlist_files(const std::filesystem::path& game_root);

// The names of the locale folders, in the order of find_realmlist_files.
std::vector<std::string> detected_locales(const std::filesystem::path& game_root);

// A realmlist value holding control characters; nothing is written.
class RealmlistRefused : public std::runtime_error {
public:
    RealmlistRefused();
};

// A realmlist file or the backup folder that a link planted in the game folder
// leads out of it; what() names the path and says what was not done. Nothing
// is written or moved when it is thrown.
class LinkLeavesGameFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The line written into realmlist.wtf: the value trimmed, with
// "set realmlist " put in front unless it begins with "set " in any case.
// Throws RealmlistRefused when the trimmed value holds a control character.
std::string realmlist_line(std::string_view value);

// The realmlist files whose trimmed content is not exactly the realmlist line,
// or that do not exist or cannot be read. Without any target in the game
// folder, the files of Data/enUS and Data/enGB. Touches nothing. Throws
// LinkLeavesGameFolder where write_realmlist would.
std::vector<std::filesystem::path> pending_realmlists(const std::filesystem::path& game_root,
                                                      std::string_view realmlist_value);

// Equal for two paths that name the same file: the path with links resolved,
// compared as the system compares paths (ignoring letter case on Windows).
// write_realmlist writes each such file once.
std::string same_file_key(const std::filesystem::path& path);

// Writes the realmlist line (and a line break) into every target that does not
// already hold it, creating Data and, when there is no target, Data/enUS and
// Data/enGB. Returns every target now holding the line, written or not.
// Throws LinkLeavesGameFolder, with nothing written, when a target reached
// through links lies neither in the game root nor in the Data folder.
std::vector<std::filesystem::path> write_realmlist(const std::filesystem::path& game_root,
                                                   std::string_view realmlist_value);

// The MPQ files directly in Data (any case of ".mpq") whose names, ignoring
// case, are not in the keep list, in folder listing order. Sub-folders are
// never looked into.
std::vector<std::filesystem::path> extra_mpq_files(const std::filesystem::path& game_root,
                                                   const std::vector<std::string>& keep_files);

// Moves every extra_mpq_files() entry into Data/_brenmoor_backup, replacing an
// older backup of the same name, and returns the paths in the backup folder.
// Throws LinkLeavesGameFolder, with nothing moved, when the backup folder
// reached through links lies neither in the game root nor in the Data folder,
// or is the Data folder itself.
std::vector<std::filesystem::path> clean_data_folder(const std::filesystem::path& game_root,
                                                     const std::vector<std::string>& keep_files);

} // namespace brenmoor::game
