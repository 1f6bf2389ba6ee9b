/*
 * Produces the signed files a launcher checks: sign_site builds and signs release.json, and
 * renew_site later reads that exact file back to sign a freshness note for it, so sign_site must
 * run first.
 */
#include "tests/support/signed_site.h"

#include "tests/support/temp_dir.h"

namespace brenmoor::testing {

release::Manifest sign_site(const std::filesystem::path& folder, const release::SigningKey& key,
                            const std::vector<std::string>& files, const SiteRelease& how) {
    release::Manifest manifest;
    manifest.serial = how.serial;
    // Times are cut to whole seconds, and the expiry follows from the cut publication time.
    manifest.published = std::chrono::floor<std::chrono::seconds>(how.published);
    manifest.expires = manifest.published + how.lifetime;
    manifest.freshness_keys = how.freshness_keys;
    for (const std::string& name : files) {
        std::filesystem::path file = folder / name;
        // A name missing from the folder is taken from launcher/ instead.
        if (!std::filesystem::exists(file)) {
            file = folder / "launcher" / name;
        }
        manifest.files.emplace_back(name, release::describe_file(file));
    }
    const std::string bytes = release::manifest_bytes(manifest);
    const std::string signature = key.sign(bytes);
    // Both places get identical bytes and an identical signature.
    for (const std::filesystem::path& place : {folder, folder / "launcher"}) {
        write_file(place / "release.json", bytes);
        write_file(place / "release.json.sig", signature);
    }
    return manifest;
}

release::Freshness renew_site(const std::filesystem::path& folder, const release::SigningKey& key,
                              release::Clock::time_point expires) {
    // The note is derived from the top folder's copy, which equals launcher/'s because sign_site
    // writes both.
    const std::string listed = read_file(folder / "release.json");
    const release::Freshness note = release::freshness_for(
        listed, release::parse_manifest(listed), std::chrono::floor<std::chrono::seconds>(expires));
    const std::string bytes = release::freshness_bytes(note);
    const std::string signature = key.sign(bytes);
    for (const std::filesystem::path& place : {folder, folder / "launcher"}) {
        write_file(place / "freshness.json", bytes);
        write_file(place / "freshness.json.sig", signature);
    }
    return note;
}

} // namespace brenmoor::testing
