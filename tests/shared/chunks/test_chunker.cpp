/*
 * Tests content-defined chunking: chunk_sizes on a whole buffer, ChunkStream fed in pieces, the
 * compressed blob frames that hold chunks, and the mapping between a digest and its store path.
 * Inputs come from testing::random_bytes with fixed seeds, so every cut checked here is
 * reproducible. chunk_digests and new_chunks turn cut sizes into chunk digests, so the effect of
 * an edit can be measured by how many new chunks it introduces.
 */
#include "shared/chunks/chunks.h"
#include "tests/support/sample_files.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <set>

namespace brenmoor::chunks {
namespace {

std::span<const unsigned char> as_span(std::string_view bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// Walks the cut sizes, hashing each chunk and dropping it from the front of the view, so digests
// come out in stream order.
std::vector<Digest> chunk_digests(std::string_view bytes) {
    std::vector<Digest> digests;
    for (const std::size_t size : chunk_sizes(as_span(bytes))) {
        digests.push_back(digest_of(bytes.substr(0, size)));
        bytes.remove_prefix(size);
    }
    return digests;
}

// How many of `after`'s chunks `before` does not have.
std::size_t new_chunks(std::string_view before, std::string_view after) {
    // A set of the old digests makes a repeated chunk count as known, whatever position it held.
    const std::vector<Digest> old_digests = chunk_digests(before);
    const std::set<Digest> known(old_digests.begin(), old_digests.end());
    const std::vector<Digest> digests = chunk_digests(after);
    return static_cast<std::size_t>(
        std::count_if(digests.begin(), digests.end(),
                      [&](const Digest& digest) { return !known.contains(digest); }));
}

TEST(Chunker, CutsWithinTheSizeBoundsAndAddsUpToTheInput) {
    const std::string data = testing::random_bytes(4 << 20, 1);
    const std::vector<std::size_t> sizes = chunk_sizes(as_span(data));
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), std::size_t{0}), data.size());
    // All chunks but the last must lie within the bounds; the last holds whatever the input left
    // over.
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        EXPECT_GE(sizes[i], MIN_CHUNK);
        EXPECT_LE(sizes[i], MAX_CHUNK);
    }
    // Normalised cutting keeps the average near the chosen one; a wrong mask
    // would put it at MIN_CHUNK or MAX_CHUNK.
    const double average = static_cast<double>(data.size()) / static_cast<double>(sizes.size());
    EXPECT_GT(average, AVERAGE_CHUNK * 0.75);
    EXPECT_LT(average, AVERAGE_CHUNK * 1.5);
    EXPECT_EQ(chunk_sizes(as_span(data)), sizes) << "the same bytes must cut the same way";
}

TEST(Chunker, UniformInputIsCutAtTheLargestSize) {
    // No boundary is ever found in bytes that are all alike: only the
    // largest size stops a chunk.
    const std::string zeros(3 * MAX_CHUNK + 5, '\0');
    // Three full chunks come first, then the 5 leftover bytes form a final chunk below MIN_CHUNK,
    // which the end of input allows.
    EXPECT_EQ(chunk_sizes(as_span(zeros)),
              (std::vector<std::size_t>{MAX_CHUNK, MAX_CHUNK, MAX_CHUNK, 5}));
}

TEST(Chunker, EmptyAndTinyInputs) {
    EXPECT_TRUE(chunk_sizes({}).empty());
    // No input gives no chunks, and anything up to MIN_CHUNK + 1 bytes stays a single chunk, so
    // even MIN_CHUNK + 1 bytes are not split into a minimum chunk and a one-byte tail.
    for (const std::size_t size : {std::size_t{1}, MIN_CHUNK - 1, MIN_CHUNK, MIN_CHUNK + 1}) {
        const std::string data = testing::random_bytes(size, size);
        const std::vector<std::size_t> sizes = chunk_sizes(as_span(data));
        EXPECT_EQ(sizes, std::vector<std::size_t>{size}) << size << " bytes";
    }
}

TEST(Chunker, AnEditChangesOnlyTheChunksAroundIt) {
    // A 2 MiB input gets a 100-byte insertion, a 3000-byte deletion and a 1000-byte overwrite at
    // its middle, and the insertion again at its front.
    const std::string before = testing::random_bytes(2 << 20, 7);
    const std::size_t middle = before.size() / 2;
    const std::string inserted = testing::random_bytes(100, 8);
    struct Edit {
        const char* what;
        std::string after;
    };
    const Edit edits[] = {
        {"insertion", before.substr(0, middle) + inserted + before.substr(middle)},
        {"deletion", before.substr(0, middle) + before.substr(middle + 3000)},
        {"rewrite",
         before.substr(0, middle) + testing::random_bytes(1000, 9) + before.substr(middle + 1000)},
        {"prepended", inserted + before},
    };
    for (const Edit& edit : edits) {
        // One or two chunks hold the edit; a cut that followed offsets
        // rather than content would change every chunk after it.
        EXPECT_LE(new_chunks(before, edit.after), 3u) << edit.what;
    }
}

TEST(Chunker, StreamCutsLikeTheWholeBufferWhateverThePieces) {
    const std::string data = testing::random_bytes(1 << 20, 3);
    const std::vector<std::size_t> expected = chunk_sizes(as_span(data));
    // A single 1 MiB piece comes first, then 65537- and 4093-byte pieces that do not divide the
    // input, so chunks span the joins between writes.
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{65537}, std::size_t{4093}}) {
        std::vector<std::size_t> sizes;
        std::string joined;
        ChunkStream stream([&](std::span<const unsigned char> chunk) {
            sizes.push_back(chunk.size());
            joined.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        });
        for (std::size_t at = 0; at < data.size(); at += piece) {
            stream.write(as_span(std::string_view(data).substr(at, piece)));
        }
        stream.finish();
        EXPECT_EQ(sizes, expected) << "pieces of " << piece;
        EXPECT_EQ(joined, data);
    }
}

TEST(Blob, RoundTripsAndRefusesAnythingButItsOwnFrame) {
    // The 5000 repeated bytes make the blob compressible, so the frame must come out smaller.
    const std::string bytes = std::string(5000, 'a') + testing::random_bytes(3000, 4);
    const Digest digest = digest_of(bytes);
    const std::string frame = compress_blob(bytes);
    EXPECT_LT(frame.size(), bytes.size());
    EXPECT_EQ(open_blob(frame, digest, bytes.size()), bytes);
    EXPECT_EQ(open_blob(compress_blob(""), digest_of(""), 0), "");

    // The refused frames differ from a valid one by digest, expected size, one flipped bit,
    // length, a second frame, raw uncompressed bytes or nothing at all; each must throw
    // ChunkError.
    Digest other = digest;
    other[5] ^= 1;
    std::string flipped = frame;
    flipped[frame.size() / 2] ^= 0x10;
    const struct {
        const char* what;
        std::string frame;
        Digest digest;
        std::uint64_t size;
    } refused[] = {
        {"another digest", frame, other, bytes.size()},
        {"another size", frame, digest, bytes.size() - 1},
        {"a flipped bit", flipped, digest, bytes.size()},
        {"truncated", frame.substr(0, frame.size() - 1), digest, bytes.size()},
        {"trailing bytes", frame + "x", digest, bytes.size()},
        {"two frames", frame + frame, digest, bytes.size()},
        {"not a frame", std::string(bytes), digest, bytes.size()},
        {"nothing", "", digest, bytes.size()},
    };
    for (const auto& blob : refused) {
        EXPECT_THROW(open_blob(blob.frame, blob.digest, blob.size), ChunkError) << blob.what;
    }
}

TEST(Blob, StorePathsNameTheirDigest) {
    const Digest digest = digest_of("abc");
    // The path is the chunks folder, then a subfolder named by the digest's first two hex digits,
    // then the full lowercase hex digest with a .zst suffix.
    EXPECT_EQ(store_path(digest),
              "chunks/ba/ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.zst");
    EXPECT_EQ(digest_of_store_path(store_path(digest)), digest);
    const std::string path = store_path(digest);
    // Reversing refuses an added suffix, a mismatched subfolder, an uppercase hex digit, a path
    // with no digest and the empty path.
    for (const std::string& other : {path + ".part", "chunks/bb/" + path.substr(10),
                                     path.substr(0, 11) + "A" + path.substr(12),
                                     std::string("chunks/ba.zst"), std::string()}) {
        EXPECT_EQ(digest_of_store_path(other), std::nullopt) << other;
    }
    EXPECT_EQ(digest_from_hex(to_hex(digest)), digest);
    // digest_from_hex takes lowercase hex only.
    EXPECT_EQ(digest_from_hex("BA7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
              std::nullopt);
}

} // namespace
} // namespace brenmoor::chunks
