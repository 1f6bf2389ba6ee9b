/*
 * Runs the launcher's update by chunks once from the command line. chunk-store builds a store with
 * the publisher's own store_archive. delta reads the signed index from the given addresses and
 * brings an installation up to date. The delta path calls fetch_chunk_index, plan_delta,
 * bytes_to_fetch, fetch_missing_chunks, apply_delta and drop_kept_chunks in that order, with the
 * plan filled by one step passed on to the next. Any exception escapes to main, which prints it
 * and returns 1.
 */
#include "bench/delta.h"

#include "launcher/core/delta_update.h"
#include "shared/chunks/chunks.h"
#include "shared/platform/encoding.h"
#include "shared/publish/chunk_store.h"
#include "shared/publish/publisher.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace brenmoor::bench {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;

// Reads the whole file in binary mode, so a PEM's bytes and line endings are kept unchanged. A
// file that cannot be opened throws runtime_error.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + platform::path_to_utf8(path));
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// The store is written by the publisher's own code, so the benchmark
// measures the blobs, lists and index that players meet.
int run_chunk_store(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fputs("usage: brenmoor-bench chunk-store ZIP PUBLIC_FOLDER\n", stderr);
        return 2;
    }
    const fs::path zip = path_from_utf8(args[0]);
    const publisher::detail::StoredArchive stored = publisher::detail::store_archive(
        path_from_utf8(args[1]), zip, platform::path_to_utf8(zip.filename()),
        publisher::default_hash_jobs(), true);
    std::printf("%llu %s\n", static_cast<unsigned long long>(stored.signed_index.size),
                stored.signed_index.sha256.c_str());
    return 0;
}

int run_delta(const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    std::string authority;
    // --authority is recognised only as the very first argument. Its two words are erased so that
    // the positional arguments start at rest[0] either way.
    if (rest.size() >= 2 && rest[0] == "--authority") {
        authority = read_text(path_from_utf8(rest[1]));
        rest.erase(rest.begin(), rest.begin() + 2);
    }
    if (rest.size() < 5) {
        std::fputs("usage: brenmoor-bench delta [--authority CA_PEM] GAME_ROOT DESTINATION "
                   "INDEX_SIZE INDEX_SHA256 URL...\n",
                   stderr);
        return 2;
    }
    const fs::path root = path_from_utf8(rest[0]);
    launcher::ChunkStore store;
    // Every argument from the fifth on is a store address, and the size check above requires at
    // least one.
    store.roots.assign(rest.begin() + 4, rest.end());
    // Chunks kept between planning and applying live under GAME_ROOT/.brenmoor_tmp/chunks.
    store.kept = root / ".brenmoor_tmp" / "chunks";
    store.trusted_authority = authority;
    // INDEX_SIZE goes through std::stoull, so a non-number throws before anything is fetched.
    const release::SignedFile listed{std::stoull(rest[2]), rest[3]};
    const chunks::ChunkIndex index = launcher::fetch_chunk_index(listed, store);
    launcher::DeltaPlan plan = launcher::plan_delta(root, rest[1], index, store);
    // The printed byte figure is this value, taken from the plan before any chunk is fetched.
    const std::uint64_t planned = launcher::bytes_to_fetch(plan, store);
    launcher::fetch_missing_chunks(plan, store, {});
    launcher::apply_delta(plan, store);
    launcher::drop_kept_chunks(plan, store);
    std::printf("%zu chunks, %llu bytes of chunks fetched\n", plan.missing.size(),
                static_cast<unsigned long long>(planned));
    return 0;
}

} // namespace brenmoor::bench
