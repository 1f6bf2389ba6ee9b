#pragma once

// Internal to the publisher: the chunk store beside the archives, written
// by a publish run and checked by verify.
#include "shared/chunks/chunks.h"
#include "shared/publish/publisher.h"
#include "shared/publish/signed_release.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brenmoor::publisher::detail {

using ChunkIndexes = std::vector<std::pair<std::string, release::SignedFile>>;

// One archive as the store holds it after a run.
struct StoredArchive {
    std::string name;
    std::uint64_t archive_size = 0;
    chunks::ChunkIndex index;
    release::SignedFile signed_index; // size and SHA-256 of the index's bytes
    std::uint32_t index_stored_size = 0;
    // Every chunk of every entry, in order, with its stored size.
    std::vector<chunks::ChunkRef> chunks;
    std::uint64_t new_blobs = 0; // blobs this archive added to the store
    std::uint64_t new_bytes = 0;
};

// Cuts every entry of the ZIP archive `source` into chunks on `jobs` threads
// and writes the chunks, group lists and index the store lacks (nothing when
// `write` is off), each blob renamed into place whole. Throws
// game::ArchiveError for a file that is no readable ZIP archive and
// std::system_error when the store cannot be written.
StoredArchive store_archive(const std::filesystem::path& folder,
                            const std::filesystem::path& source, const std::string& name,
                            unsigned jobs, bool write);

// What a player on `previous` downloads to get the archive as stored now:
// "Patch-B.zip: 12.4 MiB of 1.02 GiB" (the index, the lists of groups it
// lacks and the chunks it lacks, of the whole archive), or the whole archive
// when the previous release has no usable index for it.
std::string download_line(const std::filesystem::path& folder, const StoredArchive& archive,
                          const std::optional<release::Manifest>& previous);

// The grace period before a blob no index of the current or previous
// release uses is removed, from chunkGraceDays.
std::chrono::seconds chunk_grace(const ServerConfig& config);

// Removes the blobs that neither `current` nor `previous` uses and that have
// been unused for `grace` at `now`; records when the others became unused
// (chunks/unused.json). Does nothing, and says why, when the releases'
// blobs cannot all be read (then nothing could be told apart safely).
void collect_unused_blobs(const std::filesystem::path& folder, const release::Manifest& current,
                          const std::optional<release::Manifest>& previous,
                          std::chrono::seconds grace, release::Clock::time_point now,
                          const Say& say);

// How closely store_problems looks at the chunks themselves.
enum class ChunkReading {
    every_byte, // each chunk read, decompressed and its digest checked (verify)
    size_only,  // each chunk's presence and stored size (the release gate)
};

// One line per fault of the store as `manifest` lists it: an index, list or
// chunk that is missing or does not hold what its name promises, and an
// index whose entries are not the archive's (names and sizes). Reads every
// index and list, and the chunks as `reading` says.
std::vector<std::string> store_problems(const std::filesystem::path& folder,
                                        const release::Manifest& manifest,
                                        ChunkReading reading = ChunkReading::every_byte);

// A few blobs of each index of `manifest` by their path below the site's
// root, the index first: what a mirror must serve for launchers to update by
// chunks. At most `per_index` beyond the index itself (the first and last
// chunk of its entries). Indexes that cannot be read are left out.
std::vector<std::string> sample_blobs(const std::filesystem::path& folder,
                                      const release::Manifest& manifest, std::size_t per_index);

} // namespace brenmoor::publisher::detail
