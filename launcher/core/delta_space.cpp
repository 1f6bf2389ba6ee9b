// Updating by chunks, before the first byte: room on the disks for what the
// plan fetches and writes. A run that stopped half-way for want of space
// would leave the player nothing better than the whole archive, which needs
// even more.
#include "launcher/core/delta_update.h"
#include "shared/game/extract.h"
#include "shared/text.h"

#include <algorithm>
#include <system_error>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

std::uint64_t current_size(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::is_regular_file(path, error) ? fs::file_size(path, error) : 0;
    return error ? 0 : size;
}

// Kept chunks hold the chunk's bytes as they are, not its blob.
std::uint64_t chunk_bytes_to_keep(const DeltaPlan& plan, const ChunkStore& store) {
    std::uint64_t bytes = 0;
    for (const chunks::ChunkRef& chunk : plan.missing) {
        if (!is_kept(store, chunk)) {
            bytes += chunk.size;
        }
    }
    return bytes;
}

// The peak on the game's disk, starting from the chunks still to keep.
std::uint64_t peak_from(std::uint64_t chunk_bytes, const DeltaPlan& plan) {
    std::uint64_t settled = chunk_bytes;
    std::uint64_t peak = settled;
    for (const FileUpdate& file : plan.files) {
        if (file.unchanged) {
            continue;
        }
        // The new file is whole beside the old one before it replaces it.
        peak = std::max(peak, settled + file.size);
        const std::uint64_t old_size = current_size(file.target);
        settled = settled + file.size - std::min(settled + file.size, old_size);
    }
    return peak;
}

void require(std::uint64_t needed, std::uint64_t free, const std::string& archive) {
    if (needed > free) {
        throw game::NotEnoughSpace("Not enough free space to update " + archive + ": " +
                                   text::format_bytes(needed) + " needed, " +
                                   text::format_bytes(free) + " free.");
    }
}

} // namespace

std::uint64_t delta_space_needed(const DeltaPlan& plan, const ChunkStore& store) {
    return peak_from(chunk_bytes_to_keep(plan, store), plan);
}

void check_delta_space(const DeltaPlan& plan, const ChunkStore& store, const std::string& archive,
                       const fs::path& game_root, const FreeSpace& free_space) {
    // The kept chunks are counted on the game's disk as well: when both are
    // one disk they share it, and when not, the chunks are few next to the
    // files they rebuild.
    const std::uint64_t chunk_bytes = chunk_bytes_to_keep(plan, store);
    require(peak_from(chunk_bytes, plan), free_space(game_root), archive);
    require(chunk_bytes, free_space(store.kept), archive);
}

} // namespace brenmoor::launcher
