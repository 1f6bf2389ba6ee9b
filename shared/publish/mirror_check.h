#pragma once

#include "shared/publish/release_checks.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// The release gate's look at the site's mirrors: whether each serves what the
// public folder holds. Kept apart from the publisher library because it
// speaks HTTP (libcurl through the net module), which publishing itself
// never needs.
namespace brenmoor::publisher {

// The documents every mirror must serve exactly as the public folder holds
// them, by path below the site's root. A document added to the release (the
// signed release manifest, once it is published) joins this list and is
// compared byte for byte.
inline constexpr std::array<std::string_view, 4> MIRROR_DOCUMENTS = {
    "launcher.json", "launcher/launcher.json", "md5.txt", "launcher/md5.txt"};

struct MirrorCheckOptions {
    double timeout = 20.0; // seconds per connection and per wait for data
    // Bytes compared at each end of an archive. A ZIP archive keeps its
    // directory, with every entry's CRC-32 and sizes, at its end, so the tail
    // shows a changed entry; the head holds a program's build stamp.
    std::size_t sample_bytes = 65536;
};

// Compares every site root (baseUrl and the mirrors, as launcher.json will
// publish them) with the public folder: the documents of MIRROR_DOCUMENTS,
// and each file md5.txt lists, by size and its first and last bytes (range
// requests; a server without them sends the file, which is read past and
// dropped). One finding per root and file that differs (mirror-stale) or
// cannot be fetched (mirror-unreachable), naming both.
std::vector<Finding> check_mirrors(const ServerConfig& config,
                                   const MirrorCheckOptions& options = {});

} // namespace brenmoor::publisher
