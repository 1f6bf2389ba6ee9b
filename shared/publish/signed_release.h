#pragma once

// Internal to the publisher: writing the signed release manifest of a run.
#include "shared/publish/publisher.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brenmoor::publisher::detail {

using Say = std::function<void(const std::string&)>;

// The manifest for these files (in this order), signed by `signer`, written
// with its signature into the public folder and its launcher/ sub-folder:
// release.json first, then release.json.sig, each replaced atomically. Its
// serial is one more than the published manifest's and never less than the
// publishing time in seconds since 1970, so it keeps growing even when the
// public folder is rebuilt from scratch.
release::Manifest
write_signed_release(const std::filesystem::path& folder,
                     std::vector<std::pair<std::string, release::SignedFile>> files,
                     const ReleaseSigner& signer, release::Clock::time_point now, const Say& say);

// The publishing time of a run.
release::Clock::time_point release_time(const PublishOptions& options);

} // namespace brenmoor::publisher::detail
