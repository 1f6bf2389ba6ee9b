// The chunk index and the group lists: their exact bytes and strict parsers.
//
// Index, all numbers as unsigned LEB128 varints written in their shortest
// form, digests as their 32 raw bytes:
//
//     "BVCI" format(=1) entry-count
//     entry:   name-length name size sha256 kind
//              kind 0 (inline):  chunk-count, per chunk: digest size stored-size
//              kind 1 (grouped): group-count, per group: key list count size
//                                                       list-size list-stored-size
//
// List of a group: per chunk digest and size, then per chunk its stored size.
// Binary rather than JSON because a digest costs 32 bytes here and 66 as
// JSON text, and every byte of an index is a byte each player downloads.
#include "shared/chunks/chunks.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>
#include <zstd.h>

namespace brenmoor::chunks {
namespace {

constexpr std::string_view INDEX_MAGIC = "BVCI";
// parse_index refuses any other format number.
constexpr std::uint64_t INDEX_FORMAT = 1;
// The kind byte after an entry's digest: inline chunks, or groups whose lists are stored apart.
constexpr unsigned char KIND_INLINE = 0;
constexpr unsigned char KIND_GROUPED = 1;
// The fewest bytes a record can take, to refuse a count that the rest of the
// bytes cannot hold before anything is allocated for it.
constexpr std::size_t MIN_ENTRY_BYTES = 1 + 1 + 1 + 32 + 1 + 1;
// A digest plus a size and a stored size of one byte each.
constexpr std::size_t MIN_CHUNK_BYTES = 32 + 1 + 1;
// Two digests plus the group's varints: count() refuses any group count whose records could not
// fit at this many bytes each.
constexpr std::size_t MIN_GROUP_BYTES = 32 + 32 + 5;
// A chunk's size and stored size each take at most three bytes.
constexpr std::size_t MAX_LIST_BYTES_PER_CHUNK = 32 + 3 + 3;

void put_varint(std::string& out, std::uint64_t value) {
    // Seven bits at a time, lowest first, with 0x80 marking that more follow: 300 is written as
    // 0xAC 0x02, and 0 as the single byte 0x00.
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7f) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

void put_digest(std::string& out, const Digest& digest) {
    // 32 raw bytes, with no length prefix.
    out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
}

// Reads a buffer front to back; every failure is a ChunkError naming `what`.
class Reader {
public:
    // Holds a view, so the buffer must outlive the reader and every view that take() returns.
    Reader(std::string_view bytes, std::string what) : _bytes(bytes), _what(std::move(what)) {}

    [[noreturn]] void fail(const std::string& why) const {
        throw ChunkError("The " + _what + " cannot be read: " + why);
    }

    std::size_t left() const { return _bytes.size() - _at; }

    // At most ten bytes. At shift 63 only one bit of the value remains, so a tenth byte above 1,
    // including any byte with a continuation bit, is too large.
    std::uint64_t varint(std::uint64_t max, const char* field) {
        std::uint64_t value = 0;
        for (unsigned shift = 0; shift < 64; shift += 7) {
            if (_at == _bytes.size()) {
                fail("it ends early");
            }
            const auto byte = static_cast<unsigned char>(_bytes[_at++]);
            if (shift == 63 && byte > 1) {
                fail(std::string(field) + " is too large");
            }
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                // The shortest form only, so one index has one byte string.
                if (byte == 0 && shift > 0) {
                    fail(std::string(field) + " is not written in its shortest form");
                }
                if (value > max) {
                    fail(std::string(field) + " " + std::to_string(value) + " is beyond " +
                         std::to_string(max));
                }
                return value;
            }
        }
        fail(std::string(field) + " is too large");
    }

    // A count of records of at least `record_bytes` each that the rest holds.
    std::size_t count(std::uint64_t max, std::size_t record_bytes, const char* field) {
        const std::uint64_t value = varint(max, field);
        if (value > left() / record_bytes) {
            fail("it ends early");
        }
        return static_cast<std::size_t>(value);
    }

    std::string_view take(std::size_t size) {
        if (size > left()) {
            fail("it ends early");
        }
        const std::string_view taken = _bytes.substr(_at, size);
        _at += size;
        return taken;
    }

    Digest digest() {
        const std::string_view raw = take(32);
        Digest digest{};
        std::copy(raw.begin(), raw.end(), digest.begin());
        return digest;
    }

    void at_end() const {
        if (left() != 0) {
            fail("it has bytes beyond its end");
        }
    }

private:
    std::string_view _bytes;
    std::string _what;
    std::size_t _at = 0;
};

// A stored size cannot exceed zstd's worst case for the content size, which compress_blob's output
// also stays within.
std::uint64_t max_stored_size(std::uint64_t size) {
    return ZSTD_compressBound(static_cast<std::size_t>(size));
}

ChunkRef read_chunk(Reader& in) {
    ChunkRef chunk;
    chunk.digest = in.digest();
    // Sizes run from 1 to MAX_CHUNK. The stored size is read separately, since a group's list puts
    // all stored sizes after all digests.
    chunk.size = static_cast<std::uint32_t>(in.varint(MAX_CHUNK, "a piece's size"));
    if (chunk.size == 0) {
        in.fail("a piece is empty");
    }
    return chunk;
}

void read_stored_size(Reader& in, ChunkRef& chunk) {
    chunk.stored_size =
        static_cast<std::uint32_t>(in.varint(max_stored_size(chunk.size), "a piece's stored size"));
    if (chunk.stored_size == 0) {
        in.fail("a piece's stored size is 0");
    }
}

ChunkGroup read_group(Reader& in) {
    ChunkGroup group;
    group.key = in.digest();
    group.list = in.digest();
    group.count = static_cast<std::uint32_t>(in.varint(MAX_GROUP_CHUNKS, "a group's count"));
    // The upper bounds come from the count read just before it: a size of at most count ×
    // MAX_CHUNK, and a list of at most count × MAX_LIST_BYTES_PER_CHUNK bytes.
    group.size = in.varint(std::uint64_t{group.count} * MAX_CHUNK, "a group's size");
    group.list_size = static_cast<std::uint32_t>(
        in.varint(std::uint64_t{group.count} * MAX_LIST_BYTES_PER_CHUNK, "a list's size"));
    group.list_stored_size = static_cast<std::uint32_t>(
        in.varint(max_stored_size(group.list_size), "a list's stored size"));
    // The lower bounds: each chunk has at least one byte, and each list entry takes at least
    // MIN_CHUNK_BYTES. With a count of 3, the size must be at least 3 and the list at least 102
    // bytes.
    if (group.count == 0 || group.size < group.count ||
        group.list_size < std::uint64_t{group.count} * MIN_CHUNK_BYTES ||
        group.list_stored_size == 0) {
        in.fail("a group's sizes do not fit its count");
    }
    return group;
}

std::uint64_t total_size(std::span<const ChunkRef> chunks) {
    // Summed in 64 bits, since an entry's size may exceed a single chunk's 32-bit size.
    return std::accumulate(
        chunks.begin(), chunks.end(), std::uint64_t{0},
        [](std::uint64_t sum, const ChunkRef& chunk) { return sum + chunk.size; });
}

void read_chunks_of(Reader& in, IndexEntry& entry) {
    // Bounded both by MAX_INLINE_CHUNKS and by the bytes left. Zero chunks are accepted only when
    // the entry's size is 0.
    const std::size_t count = in.count(MAX_INLINE_CHUNKS, MIN_CHUNK_BYTES, "a piece count");
    for (std::size_t i = 0; i < count; ++i) {
        ChunkRef chunk = read_chunk(in);
        read_stored_size(in, chunk);
        entry.chunks.push_back(chunk);
    }
    if (total_size(entry.chunks) != entry.size) {
        in.fail("the pieces of " + entry.name + " do not add up to its size");
    }
}

void read_groups_of(Reader& in, IndexEntry& entry) {
    // Each group holds at least one byte, so no entry can have more groups than its size.
    const std::size_t count = in.count(entry.size, MIN_GROUP_BYTES, "a group count");
    std::uint64_t size = 0;
    std::uint64_t chunks = 0;
    for (std::size_t i = 0; i < count; ++i) {
        entry.groups.push_back(read_group(in));
        size += entry.groups.back().size;
        chunks += entry.groups.back().count;
    }
    if (size != entry.size) {
        in.fail("the groups of " + entry.name + " do not add up to its size");
    }
    // make_entry inlines up to MAX_INLINE_CHUNKS chunks, so a grouped entry with that many or
    // fewer is refused, and each file has only one valid encoding.
    if (chunks <= MAX_INLINE_CHUNKS) {
        in.fail(entry.name + " is grouped with too few pieces");
    }
}

IndexEntry read_entry(Reader& in) {
    IndexEntry entry;
    const std::size_t name_size =
        static_cast<std::size_t>(in.varint(MAX_ENTRY_NAME_BYTES, "a name's length"));
    entry.name = std::string(in.take(name_size));
    // An empty name, or one containing a NUL byte, is refused.
    if (entry.name.empty() || entry.name.find('\0') != std::string::npos) {
        in.fail("an entry has no usable name");
    }
    entry.size = in.varint(MAX_ENTRY_SIZE, "an entry's size");
    entry.sha256 = in.digest();
    const std::string_view kind = in.take(1);
    if (kind[0] == static_cast<char>(KIND_INLINE)) {
        read_chunks_of(in, entry);
    } else if (kind[0] == static_cast<char>(KIND_GROUPED)) {
        read_groups_of(in, entry);
    } else {
        in.fail("an entry of an unknown kind");
    }
    // A name ending in '/' is a folder and must have size 0.
    if (entry.name.ends_with('/') && entry.size != 0) {
        in.fail("the folder " + entry.name + " has content");
    }
    // An empty entry must carry the SHA-256 of no bytes.
    if (entry.size == 0 && entry.sha256 != digest_of(std::string_view())) {
        in.fail("the empty entry " + entry.name + " has the digest of some content");
    }
    return entry;
}

} // namespace

std::vector<std::size_t> group_sizes(std::span<const ChunkRef> chunks) {
    std::vector<std::size_t> sizes;
    std::size_t count = 0;
    for (const ChunkRef& chunk : chunks) {
        ++count;
        // A group ends after any chunk whose first digest byte is below GROUP_CUT_BELOW, or once
        // it reaches MAX_GROUP_CHUNKS chunks. The cut depends only on the digests and the run
        // length, never on positions in the file. Any chunks left over form the last group.
        if (chunk.digest[0] < GROUP_CUT_BELOW || count == MAX_GROUP_CHUNKS) {
            sizes.push_back(count);
            count = 0;
        }
    }
    if (count > 0) {
        sizes.push_back(count);
    }
    return sizes;
}

// Hashes only the digest and size pairs, not the stored sizes, so the same chunks keep the same
// key however they were compressed. parse_chunk_list checks a list against this key.
Digest group_key(std::span<const ChunkRef> chunks) {
    std::string bytes;
    bytes.reserve(chunks.size() * (32 + 3));
    for (const ChunkRef& chunk : chunks) {
        put_digest(bytes, chunk.digest);
        put_varint(bytes, chunk.size);
    }
    return digest_of(bytes);
}

// Its first half is exactly the bytes that group_key hashes. The stored sizes follow it, in the
// same chunk order.
std::string chunk_list_bytes(std::span<const ChunkRef> chunks) {
    std::string bytes;
    bytes.reserve(chunks.size() * MAX_LIST_BYTES_PER_CHUNK);
    for (const ChunkRef& chunk : chunks) {
        put_digest(bytes, chunk.digest);
        put_varint(bytes, chunk.size);
    }
    for (const ChunkRef& chunk : chunks) {
        put_varint(bytes, chunk.stored_size);
    }
    return bytes;
}

ChunkGroup describe_group(std::span<const ChunkRef> chunks, std::uint32_t list_stored_size) {
    const std::string list = chunk_list_bytes(chunks);
    ChunkGroup group;
    group.key = group_key(chunks);
    // The list digest covers the uncompressed list bytes. The stored size is whatever the caller's
    // store reported.
    group.list = digest_of(list);
    group.count = static_cast<std::uint32_t>(chunks.size());
    group.size = total_size(chunks);
    group.list_size = static_cast<std::uint32_t>(list.size());
    group.list_stored_size = list_stored_size;
    return group;
}

std::vector<ChunkRef> parse_chunk_list(std::string_view bytes, const ChunkGroup& group) {
    Reader in(bytes, "list of pieces " + to_hex(group.list));
    // The size is checked before anything is read, so a list whose length differs from the index
    // is refused at once.
    if (bytes.size() != group.list_size) {
        in.fail("it is not the size its index gives");
    }
    std::vector<ChunkRef> chunks;
    // Capped, so a count larger than any group cannot make the reservation large.
    chunks.reserve(std::min<std::size_t>(group.count, MAX_GROUP_CHUNKS));
    // All chunk pairs first and then all stored sizes, mirroring chunk_list_bytes; at_end then
    // refuses trailing bytes.
    for (std::uint32_t i = 0; i < group.count; ++i) {
        chunks.push_back(read_chunk(in));
    }
    for (ChunkRef& chunk : chunks) {
        read_stored_size(in, chunk);
    }
    in.at_end();
    if (total_size(chunks) != group.size) {
        in.fail("its pieces do not add up to the group's size");
    }
    if (group_key(chunks) != group.key) {
        in.fail("it lists other pieces than its index names");
    }
    return chunks;
}

IndexEntry make_entry(std::string name, const Digest& sha256, std::span<const ChunkRef> chunks,
                      const std::function<std::uint32_t(std::string_view list_bytes)>& store_list) {
    IndexEntry entry;
    entry.name = std::move(name);
    entry.size = total_size(chunks);
    entry.sha256 = sha256;
    // An empty chunk span gives an inline entry of size 0.
    if (chunks.size() <= MAX_INLINE_CHUNKS) {
        entry.chunks.assign(chunks.begin(), chunks.end());
        return entry;
    }
    std::size_t first = 0;
    for (const std::size_t count : group_sizes(chunks)) {
        const std::span<const ChunkRef> run = chunks.subspan(first, count);
        // store_list is called once per group, in order, and must return the stored size of the
        // list it was given.
        const std::uint32_t stored = store_list(chunk_list_bytes(run));
        entry.groups.push_back(describe_group(run, stored));
        first += count;
    }
    return entry;
}

const IndexEntry* ChunkIndex::find(std::string_view name) const {
    // Linear search returning the first match; parse_index guarantees that names are unique.
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const IndexEntry& entry) { return entry.name == name; });
    return found == entries.end() ? nullptr : &*found;
}

std::string index_bytes(const ChunkIndex& index) {
    std::string out(INDEX_MAGIC);
    put_varint(out, INDEX_FORMAT);
    put_varint(out, index.entries.size());
    for (const IndexEntry& entry : index.entries) {
        put_varint(out, entry.name.size());
        out += entry.name;
        put_varint(out, entry.size);
        put_digest(out, entry.sha256);
        // The kind follows the groups alone: an entry with any groups is written as grouped, and
        // its chunks are not written. Nothing is validated while writing.
        if (entry.groups.empty()) {
            out += static_cast<char>(KIND_INLINE);
            put_varint(out, entry.chunks.size());
            for (const ChunkRef& chunk : entry.chunks) {
                put_digest(out, chunk.digest);
                put_varint(out, chunk.size);
                put_varint(out, chunk.stored_size);
            }
            continue;
        }
        out += static_cast<char>(KIND_GROUPED);
        put_varint(out, entry.groups.size());
        for (const ChunkGroup& group : entry.groups) {
            put_digest(out, group.key);
            put_digest(out, group.list);
            put_varint(out, group.count);
            put_varint(out, group.size);
            put_varint(out, group.list_size);
            put_varint(out, group.list_stored_size);
        }
    }
    return out;
}

ChunkIndex parse_index(std::string_view bytes) {
    Reader in(bytes, "index of pieces");
    // The size cap is checked before anything else is read.
    if (bytes.size() > MAX_INDEX_BYTES) {
        in.fail("it is larger than any index");
    }
    // Input shorter than the magic is taken whole, so it fails here as not an index rather than as
    // ending early.
    if (in.take(std::min(bytes.size(), INDEX_MAGIC.size())) != INDEX_MAGIC) {
        in.fail("it is not an index");
    }
    // Read with no upper bound and then compared, so any other format number gets its own message.
    if (in.varint(UINT64_MAX, "its format") != INDEX_FORMAT) {
        in.fail("it is of a format this version does not read");
    }
    const std::size_t count = in.count(MAX_INDEX_ENTRIES, MIN_ENTRY_BYTES, "its entry count");
    ChunkIndex index;
    // Safe to reserve: count() has already bounded the count by the bytes left divided by
    // MIN_ENTRY_BYTES.
    index.entries.reserve(count);
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        index.entries.push_back(read_entry(in));
        // A repeated name is refused, so find() has only one entry to match.
        if (!names.insert(index.entries.back().name).second) {
            in.fail(index.entries.back().name + " is listed twice");
        }
    }
    in.at_end();
    return index;
}

} // namespace brenmoor::chunks
