// The publisher's chunking of one archive, timed beside `zstd -3 -T0`.
#include "bench/chunks.h"

#include "shared/platform/encoding.h"
#include "shared/publish/chunk_store.h"

#include <cstdio>

namespace brenmoor::bench {

// Takes ZIP, STORE_FOLDER and an optional JOBS. Any other count prints the usage and returns 2, as
// every bench command does for a wrong call.
int run_chunk(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        std::fputs("usage: brenmoor-bench chunk ZIP STORE_FOLDER [JOBS]\n", stderr);
        return 2;
    }
    // JOBS goes through std::stoul, so a non-number throws, which main reports as exit 1. Without
    // JOBS, the publisher's default number of hash jobs is used.
    const unsigned jobs = args.size() == 3 ? static_cast<unsigned>(std::stoul(args[2]))
                                           : publisher::default_hash_jobs();
    const std::filesystem::path zip = platform::path_from_utf8(args[0]);
    const publisher::detail::StoredArchive stored = publisher::detail::store_archive(
        platform::path_from_utf8(args[1]), zip, platform::path_to_utf8(zip.filename()), jobs, true);
    std::uint64_t bytes = 0;
    // The byte total adds up the sizes of the index entries. The average divides it by the chunk
    // count: for example, 10,000,000 bytes in 40 chunks prints 250000, and an empty chunk list
    // prints 0 rather than dividing by zero.
    for (const chunks::IndexEntry& entry : stored.index.entries) {
        bytes += entry.size;
    }
    std::printf("%zu entries, %llu bytes in %zu chunks (%.0f bytes on average); %llu new blobs "
                "of %llu bytes; index %llu bytes\n",
                stored.index.entries.size(), static_cast<unsigned long long>(bytes),
                stored.chunks.size(),
                stored.chunks.empty()
                    ? 0.0
                    : static_cast<double>(bytes) / static_cast<double>(stored.chunks.size()),
                static_cast<unsigned long long>(stored.new_blobs),
                static_cast<unsigned long long>(stored.new_bytes),
                static_cast<unsigned long long>(stored.signed_index.size));
    return 0;
}

} // namespace brenmoor::bench
