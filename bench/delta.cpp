#include "bench/delta.h"

#include "launcher/core/delta_update.h"
#include "shared/chunks/chunks.h"
#include "shared/hashing.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"

#include <cstdio>
#include <fstream>
#include <span>

namespace brenmoor::bench {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;

// Stores the bytes as a blob in `folder` unless one is there; returns the
// blob's size.
std::uint32_t store_blob(const fs::path& folder, std::string_view bytes) {
    const fs::path path = folder / path_from_utf8(chunks::store_path(chunks::digest_of(bytes)));
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error) {
        return static_cast<std::uint32_t>(size);
    }
    const std::string blob = chunks::compress_blob(bytes);
    fs::create_directories(path.parent_path());
    platform::ReplacementFile file(path);
    file.write(blob);
    file.commit(false);
    return static_cast<std::uint32_t>(blob.size());
}

} // namespace

int run_chunk_store(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::fputs("usage: brenmoor-bench chunk-store FILE ENTRY_NAME PUBLIC_FOLDER\n", stderr);
        return 2;
    }
    const fs::path folder = path_from_utf8(args[2]);
    std::vector<chunks::ChunkRef> refs;
    chunks::ChunkStream stream([&](std::span<const unsigned char> chunk) {
        chunks::ChunkRef ref = chunks::describe_chunk(chunk);
        ref.stored_size = store_blob(
            folder, std::string_view(reinterpret_cast<const char*>(chunk.data()), chunk.size()));
        refs.push_back(ref);
    });
    hashing::Sha256 sha;
    std::ifstream in(path_from_utf8(args[0]), std::ios::binary);
    std::vector<char> buffer(std::size_t{1} << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        sha.update(buffer.data(), count);
        stream.write(std::span<const unsigned char>(
            reinterpret_cast<const unsigned char*>(buffer.data()), count));
    }
    stream.finish();
    chunks::ChunkIndex index;
    index.entries.push_back(
        chunks::make_entry(args[1], *chunks::digest_from_hex(sha.hex_digest()), refs,
                           [&](std::string_view list) { return store_blob(folder, list); }));
    const std::string bytes = chunks::index_bytes(index);
    store_blob(folder, bytes);
    std::printf("%zu %s\n", bytes.size(), chunks::to_hex(chunks::digest_of(bytes)).c_str());
    return 0;
}

int run_delta(const std::vector<std::string>& args) {
    if (args.size() < 5) {
        std::fputs("usage: brenmoor-bench delta GAME_ROOT DESTINATION INDEX_SIZE INDEX_SHA256 "
                   "URL...\n",
                   stderr);
        return 2;
    }
    const fs::path root = path_from_utf8(args[0]);
    launcher::ChunkStore store;
    store.roots.assign(args.begin() + 4, args.end());
    store.kept = root / ".brenmoor_tmp" / "chunks";
    const release::SignedFile listed{std::stoull(args[2]), args[3]};
    const chunks::ChunkIndex index = launcher::fetch_chunk_index(listed, store);
    launcher::DeltaPlan plan = launcher::plan_delta(root, args[1], index, store);
    const std::uint64_t planned = launcher::bytes_to_fetch(plan, store);
    launcher::fetch_missing_chunks(plan, store, {});
    launcher::apply_delta(plan, store);
    launcher::drop_kept_chunks(plan, store);
    std::printf("%zu chunks, %llu bytes of chunks fetched\n", plan.missing.size(),
                static_cast<unsigned long long>(planned));
    return 0;
}

} // namespace brenmoor::bench
