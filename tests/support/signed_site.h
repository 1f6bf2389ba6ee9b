#pragma once

// Signing a test site the way the publisher signs a public folder: the
// manifest (release.json) and its signature (release.json.sig), written into
// the folder and its launcher/ sub-folder, and the online key's freshness
// note beside them when the manifest names one. Tests then spoil one file or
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
    // The online keys the manifest names; with any, launchers need a
    // freshness note (renew_site) besides the signature.
    release::TrustedKeys freshness_keys = {};
};

// Lists each named file of the site (looked up in `folder`, else in
// `folder`/launcher) with its size and SHA-256, signs the manifest with
// `key` and writes both into the folder and its launcher/ sub-folder.
// Returns the manifest.
release::Manifest sign_site(const std::filesystem::path& folder, const release::SigningKey& key,
                            const std::vector<std::string>& files, const SiteRelease& how = {});

// Renews the release signed in `folder` with `key`: a freshness note for its
// exact manifest bytes, current until `expires`, written with its signature
// into the folder and its launcher/ sub-folder. Returns the note.
release::Freshness renew_site(const std::filesystem::path& folder, const release::SigningKey& key,
                              release::Clock::time_point expires);

} // namespace brenmoor::testing
