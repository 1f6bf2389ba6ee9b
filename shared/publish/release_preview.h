#pragma once

#include "shared/publish/publisher.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What a release would change for players: the preview `publish --dry-run`
// prints, worked out from a dry run's result and what the public folder
// serves now.
namespace brenmoor::publisher {

struct ArchiveChange {
    enum class Kind { added, changed, removed };
    Kind kind = Kind::added;
    std::string name;
    std::optional<std::uint64_t> old_size; // as the published md5.txt lists it
    std::optional<std::uint64_t> new_size;
};

struct ReleasePreview {
    // md5.txt's entries added, changed (another MD5) or removed, by name.
    std::vector<ArchiveChange> archives;
    // What a player whose game is up to date with the published release
    // downloads at the next start: newly listed archives, changed archives
    // whose hash check is on, and a new launcher announced as newer.
    std::vector<std::string> downloads;
    std::uint64_t download_bytes = 0;
    // Unified diffs of the published documents against the new ones; the
    // comment lines of md5.txt (its time stamp) are left out.
    std::vector<std::string> launcher_json_diff;
    std::vector<std::string> md5_txt_diff;
};

// The preview of publishing `result` into `public_folder`, against the
// launcher.json and md5.txt published there now (none counts as empty).
// Reads those two documents only.
ReleasePreview preview_release(const std::filesystem::path& public_folder,
                               const PublishResult& result);

// The preview as lines for the operator.
std::vector<std::string> preview_lines(const ReleasePreview& preview);

} // namespace brenmoor::publisher
