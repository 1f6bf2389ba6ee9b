#pragma once

// Signing a test site the way the publisher signs a public folder: the
// manifest (release.json) and its signature (release.json.sig), written into
// the folder and its launcher/ sub-folder. Tests then spoil one file or
// another and watch the launcher refuse it.
#include "shared/release/release.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brenmoor::testing {

struct SiteRelease {
    std::uint64_t serial = 1;
    // Published a minute ago, valid for two weeks: current by default.
    release::Clock::time_point published = release::Clock::now() - std::chrono::minutes(1);
    std::chrono::seconds lifetime = std::chrono::days(14);
};

// Lists each named file of the site (looked up in `folder`, else in
// `folder`/launcher) with its size and SHA-256, signs the manifest with
// `key` and writes both into the folder and its launcher/ sub-folder.
// Returns the manifest.
release::Manifest sign_site(const std::filesystem::path& folder, const release::SigningKey& key,
                            const std::vector<std::string>& files, const SiteRelease& how = {});

} // namespace brenmoor::testing
