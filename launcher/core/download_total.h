#pragma once

#include "launcher/core/update_plan.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// How much a run will download, told to the player before they consent.
namespace brenmoor::launcher {

// The total of the planned archives: each one's published size less what the
// kept-downloads folder, when there is one, already holds of it.
DownloadTotal planned_download_total(const std::vector<FileEntry>& plan,
                                     const hashing::HashList& hashes,
                                     const std::optional<std::filesystem::path>& kept_folder);

// The total the review tells: nothing when nothing is downloaded.
std::optional<DownloadTotal> review_total(const DownloadTotal& total);

} // namespace brenmoor::launcher
