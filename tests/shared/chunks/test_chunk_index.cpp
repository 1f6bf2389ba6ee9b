/*
 * Tests the chunk index: entries built from chunked, compressed content held in an in-memory store
 * keyed by digest, their round trip through index_bytes and parse_index, and the checks that
 * refuse malformed or inconsistent bytes. store_chunks and stored_entry play the publisher,
 * putting each chunk frame and each group list into the map, and assemble plays the reader,
 * pulling them back out to rebuild a file. The fixture builds one index of four entries in SetUp.
 * Each test then reads that index, re-serialises an edited copy through index_with, or crafts
 * bytes by hand.
 */
#include "shared/chunks/chunks.h"
#include "tests/support/sample_files.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace brenmoor::chunks {
namespace {

// The chunks of the bytes, stored into `store` as the publisher stores them.
std::vector<ChunkRef> store_chunks(std::string_view bytes, std::map<Digest, std::string>& store) {
    std::vector<ChunkRef> chunks;
    // Each chunk the stream cuts arrives here in order. Its stored size is the length of its
    // compressed frame, and a repeated chunk just rewrites the same frame under the same digest.
    ChunkStream stream([&](std::span<const unsigned char> piece) {
        ChunkRef chunk = describe_chunk(piece);
        const std::string frame =
            compress_blob({reinterpret_cast<const char*>(piece.data()), piece.size()});
        chunk.stored_size = static_cast<std::uint32_t>(frame.size());
        store[chunk.digest] = frame;
        chunks.push_back(chunk);
    });
    stream.write({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
    // Ending the stream hands the last chunk to the callback before the vector is returned.
    stream.finish();
    return chunks;
}

// Builds an index entry for `bytes` and stores its chunks. Through make_entry's callback it also
// stores each group list the entry forms: the callback files a list under the list's own digest
// and returns its compressed length, which becomes the group's stored list size.
IndexEntry stored_entry(const std::string& name, std::string_view bytes,
                        std::map<Digest, std::string>& store) {
    const std::vector<ChunkRef> chunks = store_chunks(bytes, store);
    return make_entry(name, digest_of(bytes), chunks, [&](std::string_view list) {
        const std::string frame = compress_blob(list);
        store[digest_of(list)] = frame;
        return static_cast<std::uint32_t>(frame.size());
    });
}

// Every chunk of the entry, reading group lists back out of the store.
std::string assemble(const IndexEntry& entry, const std::map<Digest, std::string>& store) {
    // Inline chunks come first, then each group's list in order; the fixture's entries use one
    // form or the other, never both.
    std::vector<ChunkRef> chunks = entry.chunks;
    for (const ChunkGroup& group : entry.groups) {
        // open_blob refuses a frame whose content does not match the digest and size given, so a
        // wrong group field fails here rather than yielding wrong bytes.
        const std::string list = open_blob(store.at(group.list), group.list, group.list_size);
        EXPECT_EQ(list.size(), group.list_size);
        for (const ChunkRef& chunk : parse_chunk_list(list, group)) {
            chunks.push_back(chunk);
        }
    }
    std::string bytes;
    for (const ChunkRef& chunk : chunks) {
        bytes += open_blob(store.at(chunk.digest), chunk.digest, chunk.size);
    }
    return bytes;
}

class ChunkIndexTest : public ::testing::Test {
protected:
    // The files are 3 MiB (3 << 20 bytes) and 40000 bytes, from fixed seeds, so the chunk cuts and
    // thus the group layout are the same on every run. Entry 0 is the folder, entry 1 the empty
    // file, entry 2 the small file and entry 3 the large one; the tests below index them by these
    // positions.
    void SetUp() override {
        large = testing::random_bytes(3 << 20, 11);
        small = testing::random_bytes(40000, 12);
        index.entries.push_back(stored_entry("Data/", "", store));
        index.entries.push_back(stored_entry("Data/empty.txt", "", store));
        index.entries.push_back(stored_entry("Data/small.bin", small, store));
        index.entries.push_back(stored_entry("Data/patch-B.MPQ", large, store));
    }

    std::string large;
    std::string small;
    std::map<Digest, std::string> store;
    ChunkIndex index;
};

// The small file has few enough chunks to list them inline in the entry, while the large one needs
// more than one group list kept in the store.
TEST_F(ChunkIndexTest, SmallFilesListChunksInlineAndLargeOnesInGroups) {
    const IndexEntry& small_entry = index.entries[2];
    EXPECT_FALSE(small_entry.chunks.empty());
    EXPECT_TRUE(small_entry.groups.empty());
    const IndexEntry& large_entry = index.entries[3];
    EXPECT_TRUE(large_entry.chunks.empty());
    EXPECT_GT(large_entry.groups.size(), 1u);
    EXPECT_EQ(assemble(small_entry, store), small);
    EXPECT_EQ(assemble(large_entry, store), large);
    // The folder entry carries neither chunks nor groups.
    EXPECT_TRUE(index.entries[0].chunks.empty() && index.entries[0].groups.empty());
}

TEST_F(ChunkIndexTest, RoundTripsToTheSameBytes) {
    const std::string bytes = index_bytes(index);
    const ChunkIndex parsed = parse_index(bytes);
    EXPECT_EQ(parsed, index);
    EXPECT_EQ(index_bytes(parsed), bytes);
    // find matches names exactly, letter case included.
    ASSERT_NE(parsed.find("Data/patch-B.MPQ"), nullptr);
    EXPECT_EQ(parsed.find("data/patch-b.mpq"), nullptr);
    // Compact: far less than one line of text per chunk of the large file.
    EXPECT_LT(bytes.size(), large.size() / AVERAGE_CHUNK * 8);
}

TEST_F(ChunkIndexTest, AnEditChangesOnlyTheGroupsAroundIt) {
    std::map<Digest, std::string> other_store;
    // Eight bytes go in at the 2 MiB mark of the large file, in a separate store so the fixture's
    // store is untouched.
    const std::string edited = large.substr(0, 2 << 20) + "inserted" + large.substr(2 << 20);
    const IndexEntry after = stored_entry("Data/patch-B.MPQ", edited, other_store);
    std::set<Digest> keys;
    // Groups are cut by chunk digests, so groups away from the edit keep their keys. Only the
    // group holding the changed chunks, and perhaps the next one if a cut moved, gets a new key.
    for (const ChunkGroup& group : index.entries[3].groups) {
        keys.insert(group.key);
    }
    std::size_t changed = 0;
    for (const ChunkGroup& group : after.groups) {
        changed += keys.contains(group.key) ? 0 : 1;
    }
    EXPECT_GE(changed, 1u);
    EXPECT_LE(changed, 2u);
}

TEST_F(ChunkIndexTest, RefusesEveryTruncationAndTrailingBytes) {
    const std::string bytes = index_bytes(index);
    // Every prefix, the empty one included, must be refused, as must a single byte past the end.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_THROW(parse_index(std::string_view(bytes).substr(0, size)), ChunkError) << size;
    }
    EXPECT_THROW(parse_index(bytes + '\0'), ChunkError);
}

// An index with one entry changed by `edit`, as its bytes.
std::string index_with(const ChunkIndex& index, std::size_t entry,
                       const std::function<void(IndexEntry&)>& edit) {
    // Copies the fixture's index, so each case edits its own entry and the fixture stays intact
    // for the next case.
    ChunkIndex copy = index;
    edit(copy.entries[entry]);
    return index_bytes(copy);
}

TEST_F(ChunkIndexTest, RefusesIndexesThatDoNotAddUp) {
    const struct {
        const char* what;
        std::size_t entry;
        std::function<void(IndexEntry&)> edit;
    } cases[] = {
        {"inline sizes short of the file", 2, [](IndexEntry& e) { e.size += 1; }},
        {"group sizes short of the file", 3, [](IndexEntry& e) { e.size -= 1; }},
        {"an empty chunk", 2, [](IndexEntry& e) { e.chunks.push_back(ChunkRef{}); }},
        {"a chunk beyond the largest size", 2,
         [](IndexEntry& e) {
             e.chunks[0].size = MAX_CHUNK + 1;
             e.size += 1;
         }},
        {"a stored size of zero", 2, [](IndexEntry& e) { e.chunks[0].stored_size = 0; }},
        {"a stored size beyond any frame", 2,
         [](IndexEntry& e) { e.chunks[0].stored_size = 1 << 20; }},
        {"too many inline chunks", 2,
         [](IndexEntry& e) {
             // Copies of the first chunk are added until there is one more than MAX_INLINE_CHUNKS,
             // and the entry's size grows with each so the sizes still add up.
             while (e.chunks.size() <= MAX_INLINE_CHUNKS) {
                 e.chunks.push_back(e.chunks[0]);
                 e.size += e.chunks[0].size;
             }
         }},
        {"grouped with too few chunks", 3,
         [](IndexEntry& e) {
             // One group of two minimal chunks, with entry and group sizes set to match, so the
             // count is what the parser refuses.
             e.groups.resize(1);
             e.groups[0].count = 2;
             e.size = e.groups[0].size = 2 * MIN_CHUNK;
             e.groups[0].list_size = 2 * 36;
         }},
        {"a group with no chunks", 3, [](IndexEntry& e) { e.groups[0].count = 0; }},
        {"a group larger than its chunks can be", 3,
         [](IndexEntry& e) {
             // Entry and group grow by the same amount, which keeps the entry's sum right, while
             // the group now exceeds its count times MAX_CHUNK.
             e.size += e.groups[0].count * MAX_CHUNK;
             e.groups[0].size += e.groups[0].count * MAX_CHUNK;
         }},
        {"an empty file with content's digest", 1, [](IndexEntry& e) { e.sha256[0] ^= 1; }},
        {"a folder with content", 0,
         [](IndexEntry& e) {
             // Entry 0 is the folder; giving it a chunk and a matching size must be refused.
             e.chunks.push_back(ChunkRef{digest_of("x"), 1, 10});
             e.size = 1;
         }},
        {"no name", 2, [](IndexEntry& e) { e.name.clear(); }},
        {"a name with a NUL", 2, [](IndexEntry& e) { e.name += '\0'; }},
        {"a repeated name", 2, [](IndexEntry& e) { e.name = "Data/patch-B.MPQ"; }},
        {"a name beyond the longest", 2,
         [](IndexEntry& e) { e.name = std::string(MAX_ENTRY_NAME_BYTES + 1, 'a'); }},
    };
    // Each edited copy is serialised and must fail to parse; the case's description is printed on
    // failure.
    for (const auto& item : cases) {
        EXPECT_THROW(parse_index(index_with(index, item.entry, item.edit)), ChunkError)
            << item.what;
    }
}

TEST_F(ChunkIndexTest, RefusesForeignBytes) {
    const std::string bytes = index_bytes(index);
    // The first four bytes are the magic and the fifth is the format, as the first two cases show
    // by replacing each.
    const std::string header = "BVCI\x01";
    // The entry count is the single byte after the header, so "more entries than bytes" swaps it
    // for a four-byte count far beyond what the remaining bytes could hold.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another magic", "BVCX" + bytes.substr(4)},
        {"another format", "BVCI\x02" + bytes.substr(5)},
        {"a long form of a number", std::string("BVCI\x81\x00", 6) + bytes.substr(5)},
        {"more entries than bytes", header + "\xff\xff\xff\x7f" + bytes.substr(6)},
        {"a count beyond 64 bits", header + std::string(10, '\xff') + "\x01"},
        {"an unknown kind", header +
                                std::string("\x01\x01"
                                            "a\x00",
                                            4) +
                                std::string(32, 'x') + "\x07"},
        {"nothing", ""},
    };
    for (const auto& item : cases) {
        EXPECT_THROW(parse_index(item.bytes), ChunkError) << item.what;
    }
}

// A stored group list must parse back to exactly group.count chunks, and describe_group rebuilds
// the same group from those chunks and the list's stored size.
TEST_F(ChunkIndexTest, ListsAreCheckedAgainstTheirGroup) {
    const ChunkGroup& group = index.entries[3].groups[0];
    const std::string list = open_blob(store.at(group.list), group.list, group.list_size);
    std::vector<ChunkRef> chunks = parse_chunk_list(list, group);
    ASSERT_EQ(chunks.size(), group.count);
    EXPECT_EQ(describe_group(chunks, group.list_stored_size), group);

    // Each case pairs list bytes with a group that disagrees with them in one way: order, count,
    // total size or length.
    std::vector<ChunkRef> swapped = chunks;
    std::swap(swapped[0], swapped[1]);
    ChunkGroup shorter = group;
    shorter.count -= 1;
    ChunkGroup smaller = group;
    smaller.size -= 1;
    const struct {
        const char* what;
        std::string bytes;
        ChunkGroup group;
    } cases[] = {
        {"chunks in another order", chunk_list_bytes(swapped), group},
        {"fewer chunks than the group", list, shorter},
        {"sizes short of the group", list, smaller},
        {"trailing bytes", list + "x", group},
        {"truncated", list.substr(0, list.size() - 1), group},
    };
    for (const auto& item : cases) {
        EXPECT_THROW(parse_chunk_list(item.bytes, item.group), ChunkError) << item.what;
    }
}

TEST(ChunkGroups, AreCutByDigestsAndBoundedInLength) {
    // Every chunk has size 1 and a first digest byte of 0xff, so only the one chunk set to 0 cuts
    // a group; beyond that cut, groups stop at MAX_GROUP_CHUNKS. With M for MAX_GROUP_CHUNKS, 3M
    // chunks split as 11, M, M and the remaining M - 11.
    std::vector<ChunkRef> chunks(3 * MAX_GROUP_CHUNKS);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        chunks[i].digest[0] = 0xff; // never a cut
        chunks[i].size = 1;
    }
    chunks[10].digest[0] = 0; // a cut after the eleventh chunk
    EXPECT_EQ(group_sizes(chunks),
              (std::vector<std::size_t>{11, MAX_GROUP_CHUNKS, MAX_GROUP_CHUNKS,
                                        3 * MAX_GROUP_CHUNKS - 11 - 2 * MAX_GROUP_CHUNKS}));
    // No chunks give no groups.
    EXPECT_TRUE(group_sizes({}).empty());
}

} // namespace
} // namespace brenmoor::chunks
