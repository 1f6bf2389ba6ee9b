/*
 * Plans built in prepare are stored by archive name. bytes_for prices a stored plan against the
 * chunks kept at that moment, take moves it out so a second call finds nothing, and forget_kept
 * wipes the whole kept folder.
 */
#include "launcher/core/delta_run.h"

#include "shared/game/install_state.h"

namespace brenmoor::launcher {

void DeltaUpdates::prepare(const std::filesystem::path& game_root,
                           const std::vector<FileEntry>& plan, const hashing::HashList& hashes,
                           const release::Manifest* release, const DeltaNote& note) {
    // With no verified release no plan is made, so every archive goes whole.
    if (release == nullptr) {
        return;
    }
    for (const FileEntry& entry : plan) {
        const release::SignedFile* listed = release->find_chunk_index(entry.archive);
        // Without its files in place the player holds nothing to build on.
        if (listed == nullptr ||
            !game::destination_ready(game_root, entry.destination, entry.archive)) {
            continue;
        }
        try {
            const chunks::ChunkIndex index = fetch_chunk_index(*listed, _store);
            DeltaPlan delta = plan_delta(game_root, entry.destination, index, _store);
            const std::optional<std::uint64_t> whole = published_size(entry, hashes);
            // Chunks kept from an earlier attempt are not counted, so a resumed run may go by
            // chunks where a fresh one would not; a tie goes whole.
            if (whole && bytes_to_fetch(delta, _store) >= *whole) {
                continue; // so much changed that the archive itself is smaller
            }
            _plans.insert_or_assign(entry.archive, std::move(delta));
        } catch (const std::exception& error) {
            // Any exception is noted and only this archive is skipped.
            note(entry.archive, error.what());
        }
    }
}

std::optional<std::uint64_t> DeltaUpdates::bytes_for(const FileEntry& entry) const {
    const auto found = _plans.find(entry.archive);
    if (found == _plans.end()) {
        return std::nullopt;
    }
    // Recomputed on each call, so it shrinks as chunks get kept.
    return bytes_to_fetch(found->second, _store);
}

std::optional<DeltaPlan> DeltaUpdates::take(const std::string& archive) {
    const auto found = _plans.find(archive);
    if (found == _plans.end()) {
        return std::nullopt;
    }
    DeltaPlan plan = std::move(found->second);
    _plans.erase(found);
    return plan;
}

void DeltaUpdates::forget_kept() const {
    std::error_code ignored;
    // Failures are ignored; whatever cannot be removed stays.
    std::filesystem::remove_all(_store.kept, ignored);
}

} // namespace brenmoor::launcher
