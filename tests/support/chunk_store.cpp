/*
 * Writes a digest-addressed chunk store for tests. Each file's bytes are cut at the sizes
 * chunks::chunk_sizes picks, and each chunk is compressed and stored under a path derived from its
 * digest. The chunk refs go into an index entry, and make_entry stores that entry's group lists
 * through a callback in the same way. The serialised index is stored last, and its size and hex
 * digest are returned together with every blob path written.
 */
#include "tests/support/chunk_store.h"

#include "shared/chunks/chunks.h"
#include "shared/platform/encoding.h"
#include "tests/support/temp_dir.h"

#include <span>

namespace brenmoor::testing {
namespace {

namespace fs = std::filesystem;

// Stores the bytes as a blob unless one is there; returns the blob's size
// and its path relative to the site.
std::pair<std::uint32_t, std::string> store(const fs::path& folder, std::string_view bytes) {
    // The path comes from the digest of the uncompressed bytes, so identical content always maps
    // to one blob, while the size returned is that of the compressed blob.
    const std::string relative = chunks::store_path(chunks::digest_of(bytes));
    const std::string blob = chunks::compress_blob(bytes);
    const fs::path path = folder / platform::path_from_utf8(relative);
    // Skipping an existing path writes shared content only once and leaves in place a blob that is
    // already there.
    if (!fs::exists(path)) {
        fs::create_directories(path.parent_path());
        write_file(path, blob);
    }
    return {static_cast<std::uint32_t>(blob.size()), relative};
}

} // namespace

WrittenStore write_chunk_store(const fs::path& folder,
                               const std::vector<std::pair<std::string, std::string>>& files) {
    WrittenStore written;
    chunks::ChunkIndex index;
    for (const auto& [name, content] : files) {
        const std::span<const unsigned char> bytes(
            reinterpret_cast<const unsigned char*>(content.data()), content.size());
        std::vector<chunks::ChunkRef> refs;
        std::size_t offset = 0;
        // The offset advances by each chunk's size, so the span given to describe_chunk and the
        // substring given to store cover the same bytes.
        for (const std::size_t size : chunks::chunk_sizes(bytes)) {
            chunks::ChunkRef ref = chunks::describe_chunk(bytes.subspan(offset, size));
            const auto [stored, path] =
                store(folder, std::string_view(content).substr(offset, size));
            // stored_size is set from the compressed blob that store wrote for this chunk.
            ref.stored_size = stored;
            written.chunks.push_back(path);
            refs.push_back(ref);
            offset += size;
        }
        index.entries.push_back(
            chunks::make_entry(name, chunks::digest_of(content), refs, [&](std::string_view list) {
                const auto [stored, path] = store(folder, list);
                written.lists.push_back(path);
                return stored;
            }));
    }
    const std::string bytes = chunks::index_bytes(index);
    written.index_path = store(folder, bytes).second;
    // The index is recorded by its uncompressed length and hex digest, while index_path names its
    // compressed blob.
    written.index = {bytes.size(), chunks::to_hex(chunks::digest_of(bytes))};
    return written;
}

} // namespace brenmoor::testing
