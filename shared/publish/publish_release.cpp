// The signed release of a publish run: the operator's key, the manifest and
// its signature, and signing a published release again before it expires.
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/publish/signed_release.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace brenmoor::publisher {
namespace {

using platform::path_to_utf8;

const Json* member(const ServerConfig& config, const char* key) {
    const auto found = config.find(key);
    return found == config.end() ? nullptr : &*found;
}

std::chrono::seconds lifetime_of(const ServerConfig& config) {
    const Json* value = member(config, EXPIRY_DAYS_KEY);
    if (value == nullptr || value->is_null()) {
        return std::chrono::days(release::DEFAULT_EXPIRY_DAYS);
    }
    if (!value->is_number() || value->get<double>() < 1 || value->get<double>() > MAX_EXPIRY_DAYS) {
        throw PublishError(std::string("The server configuration's \"") + EXPIRY_DAYS_KEY +
                           "\" must be a number of days from 1 to " +
                           std::to_string(MAX_EXPIRY_DAYS) + ", not " + value->dump());
    }
    return std::chrono::seconds(std::llround(value->get<double>() * 86400));
}

// The manifest published in the folder now, or nothing when there is none
// that reads as one.
std::optional<std::string> published_manifest(const std::filesystem::path& folder) {
    std::error_code missing;
    const std::filesystem::path file = folder / release::MANIFEST_FILE;
    if (!std::filesystem::exists(file, missing)) {
        return std::nullopt;
    }
    return platform::read_whole_file(file);
}

std::uint64_t next_serial(const std::filesystem::path& folder, release::Clock::time_point now) {
    std::uint64_t previous = 0;
    try {
        if (const auto bytes = published_manifest(folder)) {
            previous = release::parse_manifest(*bytes).serial;
        }
    } catch (const std::exception&) {
        // A damaged manifest is about to be replaced; the clock still keeps
        // the serial growing.
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch());
    return std::max<std::uint64_t>(
        previous + 1, static_cast<std::uint64_t>(std::max<std::int64_t>(seconds.count(), 0)));
}

void write_bytes(const std::filesystem::path& target, const std::string& bytes) {
    // As they are: the signature covers these exact bytes, so no line ends
    // are translated, on Windows either.
    platform::write_file_atomically(target, bytes);
}

} // namespace

std::optional<ReleaseSigner> release_signer(const ServerConfig& config) {
    const Json* path = member(config, SIGNING_KEY_KEY);
    if (path == nullptr || documents::is_empty_value(*path)) {
        return std::nullopt;
    }
    if (!path->is_string()) {
        throw PublishError(std::string("The server configuration's \"") + SIGNING_KEY_KEY +
                           "\" must be the path of a private key file");
    }
    const std::chrono::seconds lifetime = lifetime_of(config);
    try {
        return ReleaseSigner{release::SigningKey::load(expand_home(path->get<std::string>())),
                             lifetime};
    } catch (const release::ReleaseError& error) {
        throw PublishError(error.what());
    }
}

namespace detail {

release::Clock::time_point release_time(const PublishOptions& options) {
    return options.release_clock ? options.release_clock() : release::Clock::now();
}

release::Manifest
write_signed_release(const std::filesystem::path& folder,
                     std::vector<std::pair<std::string, release::SignedFile>> files,
                     const ReleaseSigner& signer, release::Clock::time_point now, const Say& say) {
    release::Manifest manifest;
    manifest.serial = next_serial(folder, now);
    manifest.published = std::chrono::floor<std::chrono::seconds>(now);
    manifest.expires = manifest.published + signer.lifetime;
    manifest.files = std::move(files);
    const std::string bytes = release::manifest_bytes(manifest);
    const std::string signature = signer.key.sign(bytes);

    const std::string manifest_name(release::MANIFEST_FILE);
    const std::string signature_name(release::SIGNATURE_FILE);
    // The manifest before its signature: a launcher that fetches in between
    // finds them apart and falls back to what it verified before, rather
    // than trusting anything half-written.
    write_bytes(folder / manifest_name, bytes);
    write_bytes(folder / signature_name, signature);
    write_bytes(folder / "launcher" / manifest_name, bytes);
    write_bytes(folder / "launcher" / signature_name, signature);
    say("Wrote " + manifest_name + " (release " + std::to_string(manifest.serial) + ", " +
        std::to_string(manifest.files.size()) + " signed files, expires " +
        release::format_utc_time(manifest.expires) + ")");
    return manifest;
}

} // namespace detail

release::Manifest resign_release(const ServerConfig& config, const LogFn& log,
                                 const PublishOptions& options) {
    const auto say = [&](const std::string& line) {
        if (log) {
            log(line);
        }
    };
    const std::optional<ReleaseSigner> signer = release_signer(config);
    if (!signer) {
        throw PublishError(std::string("Signing is off: the server configuration names no \"") +
                           SIGNING_KEY_KEY + "\"");
    }
    const std::filesystem::path folder = public_dir(config);
    const auto bytes = published_manifest(folder);
    const std::filesystem::path signature_file = folder / release::SIGNATURE_FILE;
    std::error_code missing;
    if (!bytes || !std::filesystem::exists(signature_file, missing)) {
        throw PublishError("No signed release in " + path_to_utf8(folder) + " to sign again");
    }
    const std::string signature = platform::read_whole_file(signature_file);
    if (!release::signature_matches(*bytes, signature, signer->key.public_key())) {
        throw PublishError("The release in " + path_to_utf8(folder) +
                           " is not signed with the configured signing key");
    }
    release::Manifest current;
    try {
        current = release::parse_manifest(*bytes);
    } catch (const release::ReleaseError& error) {
        throw PublishError(std::string("The published release cannot be signed again: ") +
                           error.what());
    }
    say("Signing the published release again");
    return detail::write_signed_release(folder, std::move(current.files), *signer,
                                        detail::release_time(options), say);
}

} // namespace brenmoor::publisher
