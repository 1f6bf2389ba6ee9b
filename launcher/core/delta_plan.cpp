// Updating by chunks, first step: the index, the player's own files cut into
// chunks, and which chunks are held already.
#include "launcher/core/delta_update.h"
#include "shared/game/extract.h"
#include "shared/threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

// Digests are SHA-256: any eight of their bytes spread keys evenly already.
struct DigestHash {
    std::size_t operator()(const chunks::Digest& digest) const {
        std::size_t value = 0;
        std::memcpy(&value, digest.data(), sizeof value);
        return value;
    }
};

// A chunk's place in one of the player's files.
struct Location {
    std::uint32_t source = 0;
    std::uint64_t offset = 0;
};

// One of the player's files as cut: its chunks and where each starts.
struct LocalFile {
    std::vector<chunks::ChunkRef> chunks;
    std::vector<std::uint64_t> offsets;
};

// A run of a local file's chunks that a group key names.
struct LocalGroup {
    std::uint32_t source = 0;
    std::size_t first = 0;
    std::size_t count = 0;
};

// Everything the player holds, by chunk digest and by group key.
struct Holdings {
    std::vector<LocalFile> files; // by source index
    std::unordered_map<chunks::Digest, Location, DigestHash> chunks;
    std::unordered_map<chunks::Digest, LocalGroup, DigestHash> groups;
};

// The addresses of a blob of the store on the site and every mirror.
net::UrlList blob_urls(const chunks::Digest& digest, const ChunkStore& store) {
    return net::expand_file_urls(chunks::store_path(digest), {}, store.roots);
}

// A blob of the store, opened and checked; at most `stored_size` bytes are
// taken when the size is known. Throws DeltaUnavailable.
std::string fetch_blob(const chunks::Digest& digest, std::uint64_t size, std::uint64_t stored_size,
                       const ChunkStore& store, net::ConnectionPool* connections,
                       std::uint64_t max_stored) {
    const std::string what = chunks::store_path(digest);
    std::string frame;
    try {
        const std::uint64_t limit = stored_size != 0 ? stored_size : max_stored;
        frame = net::request_bytes(blob_urls(digest, store), net::DOWNLOAD_TIMEOUT, store.redirects,
                                   limit, net::NO_DEADLINE, connections)
                    .bytes;
    } catch (const std::exception& error) {
        throw DeltaUnavailable(what + " could not be fetched: " + error.what());
    }
    try {
        return chunks::open_blob(frame, digest, size);
    } catch (const chunks::ChunkError& error) {
        throw DeltaUnavailable(error.what());
    }
}

// A file at least this large is cut on every core by itself; smaller ones
// are cut side by side, one per core. A patch archive usually holds one MPQ
// of hundreds of MiB, which one core alone would take seconds over.
constexpr std::uintmax_t CUT_ALONE_FROM = std::uintmax_t{16} << 20;

// Cuts every file on as many threads as there are cores; a file that cannot
// be read is taken as holding nothing.
std::vector<LocalFile> cut_files(const std::vector<fs::path>& paths) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<LocalFile> files(paths.size());
    const auto cut = [&](std::size_t i, unsigned jobs) {
        try {
            LocalFile& file = files[i];
            file.chunks = chunks::chunk_file(paths[i], jobs);
            std::uint64_t offset = 0;
            file.offsets.reserve(file.chunks.size());
            for (const chunks::ChunkRef& chunk : file.chunks) {
                file.offsets.push_back(offset);
                offset += chunk.size;
            }
        } catch (const std::exception&) {
            files[i] = {};
        }
    };
    std::vector<std::size_t> small;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::error_code unknown;
        const std::uintmax_t size = fs::file_size(paths[i], unknown);
        if (!unknown && size >= CUT_ALONE_FROM) {
            cut(i, cores);
        } else {
            small.push_back(i);
        }
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < small.size(); i = next++) {
            cut(small[i], 1);
        }
    };
    run_on_threads(static_cast<unsigned>(std::min<std::size_t>(cores, small.size())), work);
    return files;
}

Holdings hold(const std::vector<fs::path>& sources) {
    Holdings held;
    held.files = cut_files(sources);
    for (std::uint32_t source = 0; source < held.files.size(); ++source) {
        const LocalFile& file = held.files[source];
        for (std::size_t i = 0; i < file.chunks.size(); ++i) {
            held.chunks.try_emplace(file.chunks[i].digest, Location{source, file.offsets[i]});
        }
        std::size_t first = 0;
        const std::span<const chunks::ChunkRef> all(file.chunks);
        for (const std::size_t count : chunks::group_sizes(all)) {
            held.groups.try_emplace(chunks::group_key(all.subspan(first, count)),
                                    LocalGroup{source, first, count});
            first += count;
        }
    }
    return held;
}

Piece piece_of(const chunks::ChunkRef& chunk, const Holdings& held) {
    const auto found = held.chunks.find(chunk.digest);
    if (found == held.chunks.end()) {
        return {chunk, FROM_STORE, 0};
    }
    return {chunk, found->second.source, found->second.offset};
}

// The chunks of one group: the player's own run when the key matches one,
// else the group's list from the store.
void add_group(const chunks::ChunkGroup& group, const Holdings& held, const ChunkStore& store,
               net::ConnectionPool& connections, std::vector<Piece>& pieces) {
    if (const auto found = held.groups.find(group.key); found != held.groups.end()) {
        const LocalGroup& run = found->second;
        const LocalFile& file = held.files[run.source];
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            pieces.push_back({file.chunks[i], run.source, file.offsets[i]});
        }
        return;
    }
    const std::string list = fetch_blob(group.list, group.list_size, group.list_stored_size, store,
                                        &connections, group.list_stored_size);
    std::vector<chunks::ChunkRef> listed;
    try {
        listed = chunks::parse_chunk_list(list, group);
    } catch (const chunks::ChunkError& error) {
        throw DeltaUnavailable(error.what());
    }
    for (const chunks::ChunkRef& chunk : listed) {
        pieces.push_back(piece_of(chunk, held));
    }
}

// Whether the player's file at `source` already holds exactly these chunks.
bool holds_exactly(const Holdings& held, std::optional<std::uint32_t> source,
                   const std::vector<Piece>& pieces) {
    if (!source) {
        return false;
    }
    const LocalFile& file = held.files[*source];
    if (file.chunks.size() != pieces.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (file.chunks[i].digest != pieces[i].chunk.digest ||
            file.chunks[i].size != pieces[i].chunk.size) {
            return false;
        }
    }
    return true;
}

// The placements a full install would write, each path once, at the place of
// its last writing (the last entry written there is what stays).
std::vector<game::Placement> final_placements(const chunks::ChunkIndex& index,
                                              const fs::path& game_root,
                                              std::string_view destination) {
    std::vector<game::ZipEntry> entries;
    entries.reserve(index.entries.size());
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        entries.push_back({i, index.entries[i].name, index.entries[i].size});
    }
    std::vector<game::Placement> placements;
    try {
        placements = game::planned_placements(game::_file_entries(std::move(entries)), game_root,
                                              destination);
    } catch (const std::exception& error) {
        throw DeltaUnavailable(error.what());
    }
    std::map<fs::path, std::size_t> last;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        last[placements[i].path] = i;
    }
    std::vector<game::Placement> kept;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        if (last[placements[i].path] == i) {
            kept.push_back(std::move(placements[i]));
        }
    }
    return kept;
}

} // namespace

chunks::ChunkIndex fetch_chunk_index(const release::SignedFile& listed, const ChunkStore& store) {
    const std::optional<chunks::Digest> digest = chunks::digest_from_hex(listed.sha256);
    if (!digest || listed.size > chunks::MAX_INDEX_BYTES) {
        throw DeltaUnavailable("the release lists no usable chunk index");
    }
    // The index blob's own size is not listed; zstd never makes a frame much
    // larger than its content.
    const std::uint64_t max_stored = listed.size + listed.size / 64 + 1024;
    net::ConnectionPool connections(store.trusted_authority);
    const std::string bytes = fetch_blob(*digest, listed.size, 0, store, &connections, max_stored);
    try {
        return chunks::parse_index(bytes);
    } catch (const chunks::ChunkError& error) {
        throw DeltaUnavailable(std::string("the chunk index is damaged: ") + error.what());
    }
}

DeltaPlan plan_delta(const fs::path& game_root, std::string_view destination,
                     const chunks::ChunkIndex& index, const ChunkStore& store) {
    const std::vector<game::Placement> placements = final_placements(index, game_root, destination);

    DeltaPlan plan;
    std::map<fs::path, std::uint32_t> source_of;
    for (const game::Placement& placement : placements) {
        std::error_code error;
        if (fs::is_regular_file(placement.path, error)) {
            source_of.emplace(placement.path, static_cast<std::uint32_t>(plan.sources.size()));
            plan.sources.push_back(placement.path);
        }
    }
    const Holdings held = hold(plan.sources);

    net::ConnectionPool connections(store.trusted_authority);
    std::unordered_map<chunks::Digest, bool, DigestHash> listed_missing;
    for (const game::Placement& placement : placements) {
        const chunks::IndexEntry& entry = index.entries[placement.entry.index];
        FileUpdate file{placement.path, entry.size, entry.sha256, false, {}};
        for (const chunks::ChunkRef& chunk : entry.chunks) {
            file.pieces.push_back(piece_of(chunk, held));
        }
        for (const chunks::ChunkGroup& group : entry.groups) {
            add_group(group, held, store, connections, file.pieces);
        }
        const auto source = source_of.find(placement.path);
        file.unchanged = holds_exactly(
            held,
            source == source_of.end() ? std::nullopt : std::optional<std::uint32_t>(source->second),
            file.pieces);
        if (!file.unchanged) {
            for (const Piece& piece : file.pieces) {
                if (piece.source == FROM_STORE &&
                    listed_missing.emplace(piece.chunk.digest, true).second) {
                    plan.missing.push_back(piece.chunk);
                }
            }
        }
        plan.files.push_back(std::move(file));
    }
    return plan;
}

} // namespace brenmoor::launcher
