#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The chunk store: every file an archive holds, cut into content-defined
// chunks, each chunk stored once, compressed, under the SHA-256 of its bytes,
// and one chunk index per archive that says which chunks make up which file.
// The publisher writes the store with this module and the launcher reads it
// with the same code, so both cut files at the same places and agree on the
// index's bytes.
//
// Everything in the store is a blob: one zstd frame holding bytes whose
// SHA-256 names it, at `chunks/<first two digits>/<64 digits>.zst`. Chunks,
// the chunk lists of large files and the indexes themselves are all blobs,
// immutable once written, so mirrors and caches may keep them for ever.
//
// An index lists every entry of the archive with its name, size, SHA-256 and
// chunks. A file of a few chunks has them listed in the index itself; a
// larger file's chunks are split (by their digests, so an edit changes only
// the groups around it) into groups of about GROUP_AVERAGE_CHUNKS, and the
// index names each group by the SHA-256 of its chunks' digests and sizes (its
// key) and by the blob holding its full list. A launcher that cuts its own
// copy of a file and finds a group's key among its own groups holds that
// group whole and never fetches its list: what a player downloads for a
// small change in a large file is the index, the lists of the changed groups
// and the chunks it lacks.
namespace brenmoor::hashing {
class Sha256;
}

namespace brenmoor::chunks {

// -- sizes --------------------------------------------------------------------

// Chunk sizes. A rewritten region costs about one average chunk beyond its
// own bytes, and every chunk costs a line in a list. Measured on a 256 MiB
// file with 16 regions of 64 KiB rewritten, 8 MiB inserted and 2 MiB deleted
// (random bytes): an 8 KiB average fetched 0.28 MB beyond the changed bytes,
// 16 KiB 0.51 MB and 16 KiB with the stricter normalisation 0.74 MB; the
// lists of the changed groups add about 0.1 MB to the 8 KiB choice. Changing
// any of these (or GEAR_SEED) moves every boundary and makes every stored
// chunk useless to launchers that cut the old way.
inline constexpr std::size_t MIN_CHUNK = 2 * 1024;
inline constexpr std::size_t AVERAGE_CHUNK = 8 * 1024;
inline constexpr std::size_t MAX_CHUNK = 32 * 1024;
// How many bits stricter the cut is before the average size and how many
// looser after it.
inline constexpr unsigned NORMALISATION_BITS = 1;
// The seed of the rolling hash's byte table.
inline constexpr std::uint64_t GEAR_SEED = 0x42524e4d4f4f5231ull;

// A file of at most this many chunks lists them in the index itself.
inline constexpr std::size_t MAX_INLINE_CHUNKS = 8;
// A group ends after a chunk whose digest's first byte is below
// GROUP_CUT_BELOW (1 chunk in 64 on average), at MAX_GROUP_CHUNKS, or at the
// file's end.
inline constexpr std::size_t GROUP_AVERAGE_CHUNKS = 64;
inline constexpr unsigned GROUP_CUT_BELOW = 256 / GROUP_AVERAGE_CHUNKS;
inline constexpr std::size_t MAX_GROUP_CHUNKS = 256;

// Bounds the parser holds an index to, so a hostile one cannot make a
// launcher allocate without end.
inline constexpr std::uint64_t MAX_INDEX_BYTES = 64ull * 1024 * 1024;
inline constexpr std::size_t MAX_INDEX_ENTRIES = 1'000'000;
inline constexpr std::size_t MAX_ENTRY_NAME_BYTES = 4096;
inline constexpr std::uint64_t MAX_ENTRY_SIZE = 1ull << 40;

// zstd's level for every blob: what `zstd -3` uses, fast enough to publish
// gigabytes in about the time zstd itself takes.
inline constexpr int COMPRESSION_LEVEL = 3;

// The store's folder in the public folder (and on every mirror).
inline constexpr std::string_view STORE_FOLDER = "chunks";

// -- digests ------------------------------------------------------------------

// A SHA-256 digest as its 32 bytes.
using Digest = std::array<unsigned char, 32>;

// SHA-256 of the bytes.
Digest digest_of(std::span<const unsigned char> bytes);
Digest digest_of(std::string_view bytes);

// The digest as 64 lower-case hexadecimal digits.
std::string to_hex(const Digest& digest);

// The digest written as 64 lower-case hexadecimal digits; nothing for any
// other text.
std::optional<Digest> digest_from_hex(std::string_view text);

// Why a blob, a list or an index was refused. what() names what is wrong.
class ChunkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// -- cutting ------------------------------------------------------------------

// The length of the first chunk of `data`: `data` is either at least
// MAX_CHUNK bytes long or the rest of the file. Deterministic: the same
// bytes give the same cut on every machine and in every version.
std::size_t cut_point(std::span<const unsigned char> data);

// The sizes of the chunks a whole file of these bytes is cut into, in order.
// Empty for no bytes.
std::vector<std::size_t> chunk_sizes(std::span<const unsigned char> data);

// Cuts a stream fed in pieces of any size into chunks, handing each chunk's
// bytes to `on_chunk` in order; the span is valid during the call only.
// Memory stays below two MAX_CHUNK buffers whatever the stream's length.
class ChunkStream {
public:
    using ChunkCb = std::function<void(std::span<const unsigned char> chunk)>;

    explicit ChunkStream(ChunkCb on_chunk);

    void write(std::span<const unsigned char> bytes);
    // Hands out the last chunk; nothing may be written afterwards.
    void finish();

private:
    void _cut(bool at_end);

    ChunkCb _on_chunk;
    std::vector<unsigned char> _buffer;
    std::size_t _start = 0;
};

// How many bytes each thread of a parallel cut takes at once, and how many
// such segments a block of the stream holds per thread: a block is cut, its
// chunks hashed (and stored), then the next is read, so memory stays near
// jobs * SEGMENTS_PER_JOB * PARALLEL_SEGMENT whatever the stream's length.
inline constexpr std::size_t PARALLEL_SEGMENT = 1 << 20;
inline constexpr std::size_t SEGMENTS_PER_JOB = 4;

// The ends of the chunks cut from the start of `data`, exactly where
// chunk_sizes cuts them, found by `jobs` threads that each cut segments of
// `segment` bytes from their own starts. Unless `at_end` (the stream ends
// with `data`), stops before a chunk that could reach past `data`: the
// bytes after the last end are left for the next call.
std::vector<std::size_t> cut_ends(std::span<const unsigned char> data, bool at_end, unsigned jobs,
                                  std::size_t segment = PARALLEL_SEGMENT);

// -- blobs --------------------------------------------------------------------

// One chunk of a file: the SHA-256 and size of its bytes, and the size of
// its blob in the store (0 where not known, such as in a launcher's cut of
// its own file).
struct ChunkRef {
    Digest digest{};
    std::uint32_t size = 0;
    std::uint32_t stored_size = 0;
    bool operator==(const ChunkRef&) const = default;
};

// The chunk these bytes make, without its stored size.
ChunkRef describe_chunk(std::span<const unsigned char> bytes);

// The chunks of the file at `path`, read once from the start with bounded
// memory, cut and hashed on `jobs` threads. Throws std::system_error when it
// cannot be read.
std::vector<ChunkRef> chunk_file(const std::filesystem::path& path, unsigned jobs = 1);

// Cuts a stream fed in pieces of any size into chunks and describes every
// chunk (SHA-256 and size) on `jobs` threads, a large file included; the
// chunks come out exactly as ChunkStream cuts them.
class ParallelChunker {
public:
    // Stores a chunk and returns its stored size. Called on any of the
    // threads, for chunks in no particular order.
    using StoreCb =
        std::function<std::uint32_t(const ChunkRef& chunk, std::span<const unsigned char> bytes)>;

    struct Result {
        std::vector<ChunkRef> chunks; // in stream order
        Digest sha256{};              // of the whole stream, when asked for
    };

    // `store` (none: stored sizes stay 0) is called for every chunk; with
    // `whole_digest` the stream's own SHA-256 is found as well. `segment`
    // is for tests that need many segments in little data.
    explicit ParallelChunker(unsigned jobs, StoreCb store = {}, bool whole_digest = false,
                             std::size_t segment = PARALLEL_SEGMENT);
    ~ParallelChunker();
    ParallelChunker(const ParallelChunker&) = delete;
    ParallelChunker& operator=(const ParallelChunker&) = delete;

    // Rethrows the first exception `store` threw.
    void write(std::span<const unsigned char> bytes);
    // The stream's chunks; the chunker is then ready for the next stream.
    Result finish();

private:
    void _process(bool at_end);

    unsigned _jobs;
    StoreCb _store;
    std::size_t _segment;
    std::vector<unsigned char> _buffer;
    std::size_t _filled = 0;
    std::vector<ChunkRef> _chunks;
    std::unique_ptr<hashing::Sha256> _whole;
};

// The blob holding these bytes: one zstd frame that records its content size.
std::string compress_blob(std::string_view bytes);

// The bytes of a blob that must hold exactly `size` bytes with SHA-256
// `digest`. Throws ChunkError unless `frame` is exactly one zstd frame
// holding those bytes; never allocates more than `size` bytes for output.
std::string open_blob(std::string_view frame, const Digest& digest, std::uint64_t size);

// The blob's path in the public folder and on a mirror, with "/" as the
// separator: "chunks/ab/ab12....zst".
std::string store_path(const Digest& digest);

// The digest a store path names (as store_path writes it); nothing for
// anything else, such as a half-written file left beside it.
std::optional<Digest> digest_of_store_path(std::string_view path);

// -- groups and lists ---------------------------------------------------------

// A run of a large file's chunks, listed in a blob of its own.
struct ChunkGroup {
    Digest key{};  // group_key of its chunks
    Digest list{}; // SHA-256 of its list's bytes (the blob's name)
    std::uint32_t count = 0;
    std::uint64_t size = 0;             // sum of its chunks' sizes
    std::uint32_t list_size = 0;        // bytes of its list
    std::uint32_t list_stored_size = 0; // bytes of the list's blob
    bool operator==(const ChunkGroup&) const = default;
};

// Where a file's chunks split into groups: the chunk counts of the groups, in
// order. Depends only on the chunks' digests.
std::vector<std::size_t> group_sizes(std::span<const ChunkRef> chunks);

// SHA-256 of the chunks' digests and sizes (their stored sizes left out, so a
// launcher computes it from its own files).
Digest group_key(std::span<const ChunkRef> chunks);

// A group's list as its exact bytes: every chunk's digest and size, then
// every chunk's stored size.
std::string chunk_list_bytes(std::span<const ChunkRef> chunks);

// The group that lists these chunks in a blob of `list_stored_size` bytes.
ChunkGroup describe_group(std::span<const ChunkRef> chunks, std::uint32_t list_stored_size);

// The chunks a group's list holds. Throws ChunkError unless the bytes are a
// list of exactly the group's count, sizes and key (the list's own digest is
// checked by open_blob).
std::vector<ChunkRef> parse_chunk_list(std::string_view bytes, const ChunkGroup& group);

// -- the index ----------------------------------------------------------------

// One entry of the archive, as the archive names it ("Data/patch-B.MPQ";
// folders end in "/" and have no chunks). `chunks` holds the chunks of a
// file of at most MAX_INLINE_CHUNKS chunks, `groups` those of a larger one;
// an empty file has neither.
struct IndexEntry {
    std::string name;
    std::uint64_t size = 0;
    Digest sha256{};
    std::vector<ChunkRef> chunks;
    std::vector<ChunkGroup> groups;
    bool operator==(const IndexEntry&) const = default;
};

// An archive's chunk index: its entries in the archive's order.
struct ChunkIndex {
    std::vector<IndexEntry> entries;

    // The entry with exactly this name, or null.
    const IndexEntry* find(std::string_view name) const;
    bool operator==(const ChunkIndex&) const = default;
};

// The index as its exact bytes (binary; see chunk_index.cpp). The same index
// always gives the same bytes.
std::string index_bytes(const ChunkIndex& index);

// The index those bytes hold. Throws ChunkError for anything else: a wrong
// magic or format, truncation, trailing bytes, a count or size beyond the
// bounds above, chunk or group sizes that do not add up to the entry's
// size, a file listed inline with too many chunks or grouped with too few,
// a folder or empty file with chunks, a repeated or empty name.
ChunkIndex parse_index(std::string_view bytes);

// The index entry of a file of this name whose chunks are `chunks` (stored
// sizes filled in) and whose SHA-256 is `sha256`, with its group lists
// written through `store_list` (list bytes in, list blob's stored size out);
// the lists of an inline file are not written at all.
IndexEntry make_entry(std::string name, const Digest& sha256, std::span<const ChunkRef> chunks,
                      const std::function<std::uint32_t(std::string_view list_bytes)>& store_list);

} // namespace brenmoor::chunks
