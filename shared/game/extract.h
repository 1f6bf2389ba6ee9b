#pragma once

#include "shared/game/extract_paths.h"
#include "shared/game/zip_reader.h"

#include <filesystem>
#include <string_view>
#include <vector>

// Unpacking a downloaded archive into the game folder by its destination and
// its own layout (a patch MPQ, client files, an add-on tree, a folder).
namespace brenmoor::game {

// The archive's file entries in archive order, names with every backslash
// turned into "/", directory entries and desktop litter (_is_junk) left out.
std::vector<ZipEntry> _zip_files(const ZipReader& archive);

// Unpacks the archive into the game root by the destination's class:
//  - Data: the MPQ entries (every entry when there is none) flattened into Data;
//  - AddOns: an Interface tree kept from its "Interface" folder on, else one
//    folder per .toc file, else the common top folder, else the entries as
//    they are, under Interface/AddOns;
//  - root (".", "", "root", "game"): the .exe, .dll and .pdb entries flattened
//    into the game root, or, without any, every entry less a shared top folder;
//  - any other text: every entry less a shared top folder, into that folder.
// Entries are streamed to disk and existing files overwritten. Returns the
// paths written, in order (a path written twice is listed twice).
// Throws UnsafeZipPath for an entry or destination outside its folder, or an
// entry name Windows would read differently; ArchiveError for a damaged
// archive; std::system_error or std::filesystem::filesystem_error for I/O.
// Nothing is rolled back: entries written before a failure stay.
// Each file is written inside `guard` when one is given.
std::vector<std::filesystem::path> extract_archive(const std::filesystem::path& zip_path,
                                                   const std::filesystem::path& game_root,
                                                   std::string_view destination,
                                                   const FileWriteGuard& guard = {});

// The paths extract_archive would write for these entries (as _zip_files
// lists them), in the same order and by the same rules, without creating or
// writing anything. Below a game root that does not exist the containment
// rule works on the names alone, which is how an archive is judged before any
// player has it. Throws UnsafeZipPath where extract_archive would.
std::vector<std::filesystem::path> planned_extraction(const std::vector<ZipEntry>& entries,
                                                      const std::filesystem::path& game_root,
                                                      std::string_view destination);

} // namespace brenmoor::game
