#pragma once

#include "shared/chunks/chunks.h"
#include "shared/game/zip_reader.h"
#include "shared/net/net.h"
#include "shared/release/release.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Updating an installed archive by chunks: the player's own files are cut
// the way the publisher cut the new ones, and only the chunks the player
// lacks are downloaded. The files written are byte for byte those the whole
// archive would unpack to; anything that keeps that from being certain
// (DeltaUnavailable) sends the caller to the whole archive.
namespace brenmoor::launcher {

// Why an archive cannot be brought up to date by chunks; what() says why, for
// the line that tells the player the whole archive is downloaded instead.
class DeltaUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the chunk store is served and where fetched chunks wait.
struct ChunkStore {
    net::UrlList roots; // the site and its mirrors, in the order they are tried
    net::Redirects redirects = net::Redirects::any;
    // Fetched chunks, one file per chunk named by its digest: they survive a
    // failed run or a closed launcher, so a new attempt fetches only the rest.
    std::filesystem::path kept;
    // The player's pause, cancel and speed limit; none when null.
    std::shared_ptr<const net::TransferControl> control;
    // A PEM certificate authority the store's HTTPS connections trust instead
    // of the public ones; only for a loopback site (tests, benchmarks).
    std::string trusted_authority;
};

// Marks a piece that comes from the store rather than from a local file.
inline constexpr std::uint32_t FROM_STORE = std::numeric_limits<std::uint32_t>::max();

// One chunk of a new file and where its bytes are found.
struct Piece {
    chunks::ChunkRef chunk;
    std::uint32_t source = FROM_STORE; // index into DeltaPlan::sources
    std::uint64_t offset = 0;          // where the chunk starts in that source
};

// One file of the archive as it will be written.
struct FileUpdate {
    std::filesystem::path target;
    std::uint64_t size = 0;
    chunks::Digest sha256{};
    // Its current content is already the new one: nothing is written.
    bool unchanged = false;
    std::vector<Piece> pieces;
};

// What bringing one archive up to date by chunks takes.
struct DeltaPlan {
    std::vector<std::filesystem::path> sources; // the player's files that are read
    std::vector<FileUpdate> files;              // in the order a full install writes them
    std::vector<chunks::ChunkRef> missing;      // chunks to fetch, each once
};

// The archive's chunk index, fetched from the store and checked against the
// size and SHA-256 the verified release lists for it. Throws DeltaUnavailable.
chunks::ChunkIndex fetch_chunk_index(const release::SignedFile& listed, const ChunkStore& store);

// The plan for the archive's destination: the player's files where the
// archive's layout puts its entries are cut into chunks (several files at
// once, on every core), and the lists of the groups the player does not hold
// whole are fetched. Throws DeltaUnavailable.
DeltaPlan plan_delta(const std::filesystem::path& game_root, std::string_view destination,
                     const chunks::ChunkIndex& index, const ChunkStore& store);

// The bytes the plan still downloads: the stored size of every missing chunk
// not already kept from an earlier attempt.
std::uint64_t bytes_to_fetch(const DeltaPlan& plan, const ChunkStore& store);

// Bytes fetched so far, the total to fetch and the host that sent the latest.
using ChunkProgress =
    std::function<void(std::uint64_t done, std::uint64_t total, const std::string& host)>;

// Fetches every missing chunk not yet kept, over a few connections kept open,
// each chunk from the first address that has it, checks its digest and keeps
// it. Throws DeltaUnavailable for a chunk that no address has or that does
// not match its digest; the chunks fetched before stay kept. With the store's
// control, a pause holds the fetching between chunks, the speed limit paces
// all connections together, and a cancel throws net::NetError (cancelled).
void fetch_missing_chunks(const DeltaPlan& plan, const ChunkStore& store,
                          const ChunkProgress& progress);

// Writes every changed file beside the old one from local and kept chunks,
// checks its size and SHA-256 and puts it in place; each file is written
// inside `guard` when one is given. Returns the paths of the archive's files,
// in the order a full install writes them. Throws DeltaUnavailable when a
// file does not come out as the index says; files put in place before stay.
std::vector<std::filesystem::path> apply_delta(DeltaPlan& plan, const ChunkStore& store,
                                               const game::FileWriteGuard& guard = {});

// Where a fetched chunk is kept: the kept folder, under the chunk's digest.
std::filesystem::path kept_chunk_path(const ChunkStore& store, const chunks::Digest& digest);

// Whether the chunk was fetched and kept by an earlier attempt (whole: a
// kept chunk holds the chunk's bytes as they are).
bool is_kept(const ChunkStore& store, const chunks::ChunkRef& chunk);

// Removes the kept chunks the plan fetched, once they are installed.
void drop_kept_chunks(const DeltaPlan& plan, const ChunkStore& store);

// The bytes free on the disk that holds a folder.
using FreeSpace = std::function<std::uint64_t(const std::filesystem::path& folder)>;

// The most the plan has on the game's disk at once beyond what is there now:
// every chunk still to fetch, kept until the end, and the changed files
// written so far, each beside the old one until it replaces it.
std::uint64_t delta_space_needed(const DeltaPlan& plan, const ChunkStore& store);

// Throws game::NotEnoughSpace, before anything is fetched, when the game's
// disk or the disk of the kept chunks has too little room for the plan.
void check_delta_space(const DeltaPlan& plan, const ChunkStore& store, const std::string& archive,
                       const std::filesystem::path& game_root, const FreeSpace& free_space);

} // namespace brenmoor::launcher
