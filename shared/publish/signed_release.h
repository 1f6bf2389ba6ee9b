#pragma once

// Internal to the publisher: writing the signed release manifest of a run.
#include "shared/publish/publisher.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brenmoor::publisher::detail {

using Say = std::function<void(const std::string&)>;

// `log` as a function that may always be called: without a log the lines go
// nowhere.
Say say_through(const LogFn& log);

// The manifest for these files (in this order) and chunk indexes, signed by
// `signer`, written
// with its signature into the public folder and its launcher/ sub-folder:
// release.json first, then release.json.sig, each replaced atomically, and
// the freshness note after them when the signer holds the online key. Its
// serial is one more than the published manifest's and never less than the
// publishing time in seconds since 1970, so it keeps growing even when the
// public folder is rebuilt from scratch.
release::Manifest
write_signed_release(const std::filesystem::path& folder,
                     std::vector<std::pair<std::string, release::SignedFile>> files,
                     std::vector<std::pair<std::string, release::SignedFile>> chunk_indexes,
                     const ReleaseSigner& signer, release::Clock::time_point now, const Say& say);

// The manifest published in the folder now, or nothing when there is none.
// Throws std::system_error when it exists but cannot be read.
std::optional<std::string> published_manifest(const std::filesystem::path& folder);

// When a freshness note signed at `now` stops keeping the manifest current.
release::Seconds freshness_expiry(const release::Manifest& manifest, const FreshnessSigner& signer,
                                  release::Clock::time_point now);

// The freshness note keeping the manifest with these bytes current for the
// signer's lifetime from `now` (never past the manifest's own expiry), signed
// and written with its signature into the folder and launcher/.
release::Freshness write_freshness(const std::filesystem::path& folder,
                                   std::string_view manifest_bytes,
                                   const release::Manifest& manifest, const FreshnessSigner& signer,
                                   release::Clock::time_point now, const Say& say);

// The publishing time of a run.
release::Clock::time_point release_time(const PublishOptions& options);

} // namespace brenmoor::publisher::detail
