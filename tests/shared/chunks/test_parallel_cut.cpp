/*
 * Tests that cutting in parallel finds the same chunk boundaries as the sequential chunker.
 * cut_ends splits the bytes into segments, each started by its own run, and must report the
 * sequential end offsets. ParallelChunker does the same over written pieces while describing and
 * storing each chunk through a callback, and chunk_file does it for a file on disk. Every check
 * compares against chunk_sizes on the whole buffer, turned into end offsets or chunk descriptions.
 */
#include "shared/chunks/chunks.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <numeric>
#include <stdexcept>

namespace brenmoor::chunks {
namespace {

std::span<const unsigned char> as_span(std::string_view bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

std::vector<std::size_t> sequential_ends(std::string_view data) {
    // partial_sum turns sizes into end offsets: sizes 5, 3, 2 become ends 5, 8, 10.
    std::vector<std::size_t> ends = chunk_sizes(as_span(data));
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    return ends;
}

std::vector<ChunkRef> sequential_chunks(std::string_view data) {
    std::vector<ChunkRef> chunks;
    for (const std::size_t size : chunk_sizes(as_span(data))) {
        chunks.push_back(describe_chunk(as_span(data.substr(0, size))));
        data.remove_prefix(size);
    }
    return chunks;
}

// Inputs where runs started at different places meet at once (random
// bytes), late, or never (bytes all alike, cut only at MAX_CHUNK, where
// every run keeps its own phase).
struct Input {
    const char* what;
    std::string bytes;
};

std::vector<Input> inputs() {
    const std::string random = testing::random_bytes(1 << 20, 11);
    std::string pattern;
    // The 27-byte period repeats until the pattern passes (1 << 19) + 777 = 525065 bytes.
    while (pattern.size() < (1 << 19) + 777) {
        pattern += "0123456789abcdefghijklmnopq"; // a period no mask ever matches
    }
    // Sixteen maximal chunks and a 123-byte tail.
    const std::string zeros(MAX_CHUNK * 16 + 123, '\0');
    return {
        {"random", random},
        {"zeros", zeros},
        {"a repeated pattern", pattern},
        {"zeros between random bytes",
         random.substr(0, 300000) + zeros + random.substr(300000, 200000) + zeros},
        {"shorter than one chunk", random.substr(0, MIN_CHUNK + 10)},
        {"one maximal chunk", zeros.substr(0, MAX_CHUNK)},
        {"nothing", ""},
    };
}

TEST(ParallelCut, FindsExactlyTheSequentialCuts) {
    for (const Input& input : inputs()) {
        const std::vector<std::size_t> expected = sequential_ends(input.bytes);
        // Segment lengths run from one byte, through below MIN_CHUNK and around the average and
        // largest chunk, up to one byte longer than the input, where a single run covers
        // everything.
        for (const std::size_t segment :
             {std::size_t{1}, MIN_CHUNK - 1, std::size_t{4093}, AVERAGE_CHUNK, MAX_CHUNK + 1,
              std::size_t{100003}, PARALLEL_SEGMENT, input.bytes.size() + 1}) {
            for (const unsigned jobs : {2u, 5u}) {
                if (segment < MIN_CHUNK && input.bytes.size() > 100000) {
                    continue; // a run per byte of a large input costs time and shows nothing new
                }
                // Passing true puts the stream's end in view, so cuts go all the way to the end
                // and must equal the sequential ends.
                EXPECT_EQ(cut_ends(as_span(input.bytes), true, jobs, segment), expected)
                    << input.what << ", segments of " << segment << ", " << jobs << " threads";
            }
        }
    }
}

TEST(ParallelCut, StopsWhereTheNextChunkCouldReachPastTheBytes) {
    // Without the stream's end in view, a cut within MAX_CHUNK of the end of
    // the bytes may move once more bytes come, so none is made there.
    for (const Input& input : inputs()) {
        const std::vector<std::size_t> all = sequential_ends(input.bytes);
        const std::vector<std::size_t> ends =
            cut_ends(as_span(input.bytes), false, 3, MAX_CHUNK * 3 + 17);
        // No cut at all counts as ending at 0.
        const std::size_t last = ends.empty() ? 0 : ends.back();
        // The cuts made are a prefix of the sequential ones, and what is left uncut is shorter
        // than MAX_CHUNK.
        EXPECT_TRUE(std::equal(ends.begin(), ends.end(), all.begin())) << input.what;
        EXPECT_LT(input.bytes.size() - last, MAX_CHUNK) << input.what;
    }
}

TEST(ParallelChunker, DescribesAndStoresEveryChunkOnceInStreamOrder) {
    for (const Input& input : inputs()) {
        for (const unsigned jobs : {1u, 3u}) {
            std::mutex mutex;
            std::map<Digest, std::string> stored;
            std::atomic<std::size_t> calls{0};
            ParallelChunker chunker(
                jobs,
                [&](const ChunkRef& chunk, std::span<const unsigned char> bytes) {
                    // The callback may run on several worker threads, hence the atomic count and
                    // the mutex around the map. It returns chunk.size + 1 as the stored size,
                    // which the result must carry back.
                    ++calls;
                    const std::lock_guard lock(mutex);
                    stored[chunk.digest].assign(reinterpret_cast<const char*>(bytes.data()),
                                                bytes.size());
                    return chunk.size + 1;
                },
                true, 50000);
            // Odd pieces, so blocks fill in the middle of a piece.
            for (std::size_t at = 0; at < input.bytes.size(); at += 65537) {
                chunker.write(as_span(std::string_view(input.bytes).substr(at, 65537)));
            }
            const ParallelChunker::Result result = chunker.finish();

            std::vector<ChunkRef> expected = sequential_chunks(input.bytes);
            // The callback runs once per chunk in the stream, repeats included, as the zeros
            // inputs show with their many identical chunks.
            EXPECT_EQ(calls, expected.size()) << input.what;
            for (ChunkRef& chunk : expected) {
                chunk.stored_size = chunk.size + 1;
                EXPECT_EQ(digest_of(stored[chunk.digest]), chunk.digest) << input.what;
            }
            EXPECT_EQ(result.chunks, expected) << input.what << ", " << jobs << " threads";
            EXPECT_EQ(result.sha256, digest_of(input.bytes)) << input.what;
        }
    }
}

TEST(ParallelChunker, StartsAfreshAfterEachStreamAndPassesOnAStoreFailure) {
    const std::string first = testing::random_bytes(300000, 21);
    const std::string second = testing::random_bytes(200000, 22);
    // An empty callback is accepted, and finish still describes the chunks. The same chunker then
    // takes a second stream, whose chunks and digest match that stream alone.
    ParallelChunker chunker(2, {}, true, 40000);
    chunker.write(as_span(first));
    EXPECT_EQ(chunker.finish().chunks, sequential_chunks(first));
    chunker.write(as_span(second));
    const ParallelChunker::Result again = chunker.finish();
    EXPECT_EQ(again.chunks, sequential_chunks(second));
    EXPECT_EQ(again.sha256, digest_of(second));

    ParallelChunker failing(
        2,
        [](const ChunkRef&, std::span<const unsigned char>) -> std::uint32_t {
            throw std::runtime_error("disk full");
        },
        false, 40000);
    // The callback's exception must reach the caller from write or from finish, whichever sees it.
    EXPECT_THROW(
        {
            failing.write(as_span(first));
            failing.finish();
        },
        std::runtime_error);
}

TEST(ParallelChunker, ChunkFileOnSeveralThreadsCutsAsOnOne) {
    const testing::TempDir dir;
    // Random bytes, then five maximal chunks of one repeated byte and a short tail, so the file
    // mixes content cuts with cuts forced at MAX_CHUNK.
    const std::string bytes =
        testing::random_bytes(3 << 20, 31) + std::string(MAX_CHUNK * 5, 'x') + "tail";
    const std::filesystem::path file = dir.path() / "big.bin";
    std::ofstream(file, std::ios::binary) << bytes;
    EXPECT_EQ(chunk_file(file, 2), sequential_chunks(bytes));
    EXPECT_EQ(chunk_file(file, 1), sequential_chunks(bytes));
    // A missing file throws std::system_error.
    EXPECT_THROW(chunk_file(dir.path() / "missing.bin", 2), std::system_error);
}

} // namespace
} // namespace brenmoor::chunks
