#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Downloads of archives with a published MD5 are made in the cache and their
// partial files kept there when a run fails or the launcher closes, so the
// next run continues them instead of starting again. The file name holds the
// archive's name and MD5: a partial file is only ever continued towards the
// very file it was the start of.
namespace brenmoor::launcher {

// The cache's sub-folder that holds them.
inline constexpr const char* KEPT_DOWNLOADS_FOLDER = "downloads";

// "{cache}/downloads".
std::filesystem::path kept_downloads_folder(const std::filesystem::path& cache_folder);

// Where the archive published with this MD5 is downloaded: "{md5}-{archive}"
// in the folder. Nothing when the MD5 is not 32 hexadecimal digits (it could
// never match a download, so nothing is worth keeping). Throws
// UnsafeArchiveName for an archive name that is not a plain file name.
std::optional<std::filesystem::path> kept_download_path(const std::filesystem::path& folder,
                                                        std::string_view archive,
                                                        std::string_view md5);

// The partial file of a download: the path with ".part" appended.
std::filesystem::path partial_path(const std::filesystem::path& download);

// Readies a kept download for download_file: a download that an earlier run
// finished but never unpacked (the launcher closed while unpacking) becomes
// the partial file again, so it is checked rather than fetched anew.
void take_up_finished_download(const std::filesystem::path& download);

// The bytes the folder keeps towards the archive with this MD5, finished or
// partial; 0 when none.
std::uint64_t kept_bytes(const std::filesystem::path& folder, std::string_view archive,
                         std::string_view md5);

// An archive name and the MD5 the hash list publishes for it.
using PublishedArchive = std::pair<std::string, std::string>;

// Removes every file of the folder that is not a download, partial or
// finished, of one of the published archives with its current MD5: archives
// no longer published, or published with another MD5. Failures are ignored;
// the next run tries again.
void prune_kept_downloads(const std::filesystem::path& folder,
                          const std::vector<PublishedArchive>& published);

} // namespace brenmoor::launcher
