#include "tests/support/signed_site.h"

#include "tests/support/temp_dir.h"

namespace brenmoor::testing {

release::Manifest sign_site(const std::filesystem::path& folder, const release::SigningKey& key,
                            const std::vector<std::string>& files, const SiteRelease& how) {
    release::Manifest manifest;
    manifest.serial = how.serial;
    manifest.published = std::chrono::floor<std::chrono::seconds>(how.published);
    manifest.expires = manifest.published + how.lifetime;
    for (const std::string& name : files) {
        std::filesystem::path file = folder / name;
        if (!std::filesystem::exists(file)) {
            file = folder / "launcher" / name;
        }
        manifest.files.emplace_back(name, release::describe_file(file));
    }
    const std::string bytes = release::manifest_bytes(manifest);
    const std::string signature = key.sign(bytes);
    for (const std::filesystem::path& place : {folder, folder / "launcher"}) {
        write_file(place / "release.json", bytes);
        write_file(place / "release.json.sig", signature);
    }
    return manifest;
}

} // namespace brenmoor::testing
