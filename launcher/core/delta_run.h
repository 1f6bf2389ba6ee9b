#pragma once

#include "launcher/core/delta_update.h"
#include "launcher/core/update_plan.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Which of a run's planned archives go by chunks, and what they cost. An
// archive goes by chunks when the verified release lists its chunk index,
// the player has it installed, and its missing chunks come to less than the
// whole archive; every other one is downloaded whole, as before.
namespace brenmoor::launcher {

// Tells the player the archive is downloaded whole after all, and why.
using DeltaNote = std::function<void(const std::string& archive, const std::string& reason)>;

class DeltaUpdates {
public:
    explicit DeltaUpdates(ChunkStore store) : _store(std::move(store)) {}

    // Fetches the index of each planned archive that may go by chunks and
    // cuts the player's files of it. An archive whose index or chunk lists
    // cannot be had is noted and left to the whole download.
    void prepare(const std::filesystem::path& game_root, const std::vector<FileEntry>& plan,
                 const hashing::HashList& hashes, const release::Manifest* release,
                 const DeltaNote& note);

    // The bytes the archive downloads by chunks; nothing when it goes whole.
    std::optional<std::uint64_t> bytes_for(const FileEntry& entry) const;

    // The archive's plan, handed over once; nothing when it goes whole.
    std::optional<DeltaPlan> take(const std::string& archive);

    const ChunkStore& store() const { return _store; }

    // Removes every kept chunk: called once every archive is installed.
    void forget_kept() const;

private:
    ChunkStore _store;
    std::map<std::string, DeltaPlan> _plans;
};

} // namespace brenmoor::launcher
