#pragma once

#include "shared/game/extract_paths.h"
#include "shared/game/zip_reader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

// Unpacking a downloaded archive into the game folder by its destination and
// its own layout (a patch MPQ, client files, an add-on tree, a folder).
namespace brenmoor::game {

// An archive whose files would not fit on the disk; what() begins "Not enough
// free space" and says how much is needed and free.
class NotEnoughSpace : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Published archives are MPQs (already compressed, so they unpack to about
// their own size) and add-ons of text (a few times their size). An archive
// whose files would unpack to more than this many times its own size is a
// zip bomb, once it would unpack to more than MIN_INFLATION_CHECKED at all.
inline constexpr std::uint64_t MAX_INFLATION_RATIO = 100;
inline constexpr std::uint64_t MIN_INFLATION_CHECKED = std::uint64_t{64} << 20;
// Declared sizes are added up at most this much each, so no sum overflows.
inline constexpr std::uint64_t MAX_DECLARED_BYTES = std::uint64_t{1} << 50;

// The bytes free on the disk that holds the folder (or its nearest existing
// parent); the largest number when the system cannot say.
std::uint64_t available_space(const std::filesystem::path& folder);

// What extraction asks of the system, injectable for tests.
struct ExtractOptions {
    ExtractOptions();
    // The bytes free on the disk that holds the folder (or its nearest
    // existing parent); the largest number when the system cannot say.
    std::function<std::uint64_t(const std::filesystem::path& folder)> free_space;
    // How many threads inflate entries at once; 0: one per core
    // (std::thread::hardware_concurrency). Archives of few files are
    // always unpacked on the calling thread alone.
    unsigned workers = 0;
};

// The archive's file entries in archive order, names with every backslash
// turned into "/", directory entries and desktop litter (_is_junk) left out.
std::vector<ZipEntry> _zip_files(const ZipReader& archive);

// The same choice over entries listed elsewhere (an archive's chunk index):
// names with "\\" turned into "/", directory entries and desktop litter left
// out, order kept.
std::vector<ZipEntry> _file_entries(std::vector<ZipEntry> entries);

// Unpacks the archive into the game root by the destination's class:
//  - Data: the MPQ entries (every entry when there is none) flattened into Data;
//  - AddOns: an Interface tree kept from its "Interface" folder on, inside
//    the game's Interface folder; else one folder per .toc file, else the
//    common top folder, else the entries as they are, under Interface/AddOns;
//  - root (".", "", "root", "game"): the .exe, .dll and .pdb entries flattened
//    into the game root, or, without any, every entry less a shared top folder;
//  - any other text: every entry less a shared top folder, into that folder.
// Where every entry goes is settled before anything is written, and the
// archive is refused with the folder untouched when one entry names a ".."
// component (even one the layout would skip), would land outside the folder
// its layout places into (or bears a name Windows reads differently), when its
// files would unpack to more than MAX_INFLATION_RATIO times its size, or
// when they would not fit on the disk. Entries are then streamed to disk,
// each into a new file that replaces the old one only once complete, so no
// file is ever left half-written, and a link planted at a target is replaced
// rather than followed. An archive of many files is inflated by several
// threads, each with its own reader; entries bound for the same path are
// written by one of them in archive order, so the later one still wins.
// Each file is written inside `guard` when one is given. Returns the paths
// written, in order (a path written twice is listed twice).
// Throws UnsafeZipPath; ArchiveError for a damaged archive, a zip bomb or an
// entry that inflates past its declared size; NotEnoughSpace;
// std::system_error or std::filesystem::filesystem_error for I/O. After a
// failure while writing, the error of the first failing entry in archive
// order is thrown once every thread has stopped; whole files written by then
// stay, and no thread starts another.
std::vector<std::filesystem::path> extract_archive(const std::filesystem::path& zip_path,
                                                   const std::filesystem::path& game_root,
                                                   std::string_view destination,
                                                   const FileWriteGuard& guard = {},
                                                   const ExtractOptions& options = {});

// The paths extract_archive would write for these entries (as _zip_files
// lists them), in the same order and by the same rules, without creating or
// writing anything. Below a game root that does not exist the containment
// rule works on the names alone, which is how an archive is judged before any
// player has it. Throws UnsafeZipPath where extract_archive would.
std::vector<std::filesystem::path> planned_extraction(const std::vector<ZipEntry>& entries,
                                                      const std::filesystem::path& game_root,
                                                      std::string_view destination);

// One entry and the path extract_archive writes it to.
struct Placement {
    ZipEntry entry;
    std::filesystem::path path;
};

// planned_extraction with each path's entry beside it, for writing the same
// files by other means (from chunks).
std::vector<Placement> planned_placements(const std::vector<ZipEntry>& entries,
                                          const std::filesystem::path& game_root,
                                          std::string_view destination);

} // namespace brenmoor::game
