#pragma once

#include "shared/release/release.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// How a run tells a file that is still being uploaded, or that changed after
// the release checks read it, from one left as it was: by its size and
// modification time, which every upload changes.
namespace brenmoor::publisher {

// How long a file must have been left alone before it is published: an
// upload in progress changes its file far more often than that.
inline constexpr std::chrono::seconds SETTLE_TIME{60};

// A file's size and modification time.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;

    bool operator==(const FileStamp&) const = default;
};

// Files by path, as a run found them.
using FileStamps = std::map<std::filesystem::path, FileStamp>;

// The file's size and modification time now. Throws
// std::filesystem::filesystem_error when it cannot be read.
FileStamp stamp_of(const std::filesystem::path& file);

// How many seconds before `now` the file changed, when that is within
// SETTLE_TIME on either side of `now` (a clock a little ahead on the
// machine that uploads counts too); nothing for a file left alone longer.
std::optional<long long> seconds_since_change(const FileStamp& stamp,
                                              std::chrono::system_clock::time_point now);

// "{label} is still being written (changed N seconds ago)".
std::string still_being_written(std::string_view label, long long seconds);

} // namespace brenmoor::publisher
