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

// A pointer into config, or nullptr when the key is absent; it stays valid only while config is
// not modified.
const Json* member(const ServerConfig& config, const char* key) {
    const auto found = config.find(key);
    return found == config.end() ? nullptr : &*found;
}

// A lifetime in days from the configuration. The release's lower bound is a
// whole day; a freshness note may be shorter (any time above 0), since the
// online key renews it at half its lifetime anyway.
std::chrono::seconds lifetime_of(const ServerConfig& config, const char* key, double fallback,
                                 double at_least) {
    // Absent or null means the fallback, which is not range-checked: a fallback of 7 days gives
    // 604800 s.
    const Json* value = member(config, key);
    if (value == nullptr || value->is_null()) {
        return std::chrono::seconds(std::llround(fallback * 86400));
    }
    // With at_least above 0 the range is [at_least, MAX_EXPIRY_DAYS]; with 0 the lifetime must be
    // at least one second, so 0.00001 days (0.864 s) fails and 0.0000116 days (about 1.002 s)
    // passes.
    const bool in_range =
        value->is_number() && value->get<double>() <= MAX_EXPIRY_DAYS &&
        (at_least > 0 ? value->get<double>() >= at_least : value->get<double>() * 86400 >= 1);
    if (!in_range) {
        throw PublishError(std::string("The server configuration's \"") + key +
                           "\" must be a number of days " +
                           (at_least > 0 ? "from 1 to " : "above 0 and up to ") +
                           std::to_string(MAX_EXPIRY_DAYS) + ", not " + value->dump());
    }
    // Fractional days are rounded to the nearest second: 1.5 days gives 129600 s.
    return std::chrono::seconds(std::llround(value->get<double>() * 86400));
}

// The path goes through expand_home first, and a ReleaseError from loading is rethrown as
// PublishError, so callers catch a single type.
release::SigningKey load_key(const Json& path) {
    try {
        return release::SigningKey::load(expand_home(path.get<std::string>()));
    } catch (const release::ReleaseError& error) {
        throw PublishError(error.what());
    }
}

// The key file a configuration key names, or nothing when it names none.
const Json* key_path(const ServerConfig& config, const char* key) {
    const Json* path = member(config, key);
    // A key that is absent or holds what documents::is_empty_value counts as empty turns that kind
    // of signing off.
    if (path == nullptr || documents::is_empty_value(*path)) {
        return nullptr;
    }
    // A present, non-empty value that is not a string throws rather than being ignored.
    if (!path->is_string()) {
        throw PublishError(std::string("The server configuration's \"") + key +
                           "\" must be the path of a private key file");
    }
    return path;
}

// The online keys a release signed here names: freshnessKeys, then the
// public half of freshnessKey, each once.
release::TrustedKeys named_freshness_keys(const ServerConfig& config,
                                          const std::optional<FreshnessSigner>& online) {
    release::TrustedKeys keys;
    // A single non-string entry or an undecodable key fails the whole list, with PublishError.
    if (const Json* list = member(config, FRESHNESS_KEYS_KEY);
        list != nullptr && !documents::is_empty_value(*list)) {
        const auto bad = [] {
            return PublishError(std::string("The server configuration's \"") + FRESHNESS_KEYS_KEY +
                                "\" must be a list of public keys (base64, as keygen prints them)");
        };
        if (!list->is_array()) {
            throw bad();
        }
        for (const Json& entry : *list) {
            if (!entry.is_string()) {
                throw bad();
            }
            try {
                keys.push_back(release::PublicKey::from_base64(entry.get<std::string>()));
            } catch (const release::ReleaseError& error) {
                throw PublishError(std::string("The server configuration's \"") +
                                   FRESHNESS_KEYS_KEY + "\": " + error.what());
            }
        }
    }
    // The online key's public half goes after the configured list.
    if (online) {
        keys.push_back(online->key.public_key());
    }
    // Duplicates are dropped and the first occurrence keeps its place: a list [A, B] with online
    // key A gives [A, B].
    release::TrustedKeys unique;
    for (const release::PublicKey& key : keys) {
        if (std::find(unique.begin(), unique.end(), key) == unique.end()) {
            unique.push_back(key);
        }
    }
    return unique;
}

// The serial is the larger of the previous serial + 1 and the clock's seconds since its epoch,
// clamped at 0. With previous 1700000000 and a clock at 1600000000 it gives 1700000001; with
// previous 5 and a clock at 1700000000 it gives 1700000000.
std::uint64_t next_serial(const std::filesystem::path& folder, release::Clock::time_point now) {
    std::uint64_t previous = 0;
    try {
        // Without a published manifest, previous stays 0 and the clock alone sets the serial.
        if (const auto bytes = detail::published_manifest(folder)) {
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

// The lifetime is validated before the key is loaded, so a bad day count is reported ahead of a
// key file problem. A lifetime below one day is allowed here.
std::optional<FreshnessSigner> freshness_signer(const ServerConfig& config) {
    const Json* path = key_path(config, FRESHNESS_KEY_KEY);
    if (path == nullptr) {
        return std::nullopt;
    }
    const std::chrono::seconds lifetime =
        lifetime_of(config, FRESHNESS_DAYS_KEY, DEFAULT_FRESHNESS_DAYS, 0);
    return FreshnessSigner{load_key(*path), lifetime};
}

// The release lifetime must be at least one day. Because the freshness signer is loaded too, a
// broken online key configuration also makes this throw.
std::optional<ReleaseSigner> release_signer(const ServerConfig& config) {
    const Json* path = key_path(config, SIGNING_KEY_KEY);
    if (path == nullptr) {
        return std::nullopt;
    }
    const std::chrono::seconds lifetime =
        lifetime_of(config, EXPIRY_DAYS_KEY, release::DEFAULT_EXPIRY_DAYS, 1);
    ReleaseSigner signer{load_key(*path), lifetime, {}, freshness_signer(config)};
    // This runs after the freshness signer is set, so the listed keys include the online key's
    // public half.
    signer.freshness_keys = named_freshness_keys(config, signer.freshness);
    return signer;
}

// True only for a host configured with the online key and no release key: it can renew freshness
// but cannot sign a release.
bool freshness_only(const ServerConfig& config) {
    return key_path(config, SIGNING_KEY_KEY) == nullptr &&
           key_path(config, FRESHNESS_KEY_KEY) != nullptr;
}

namespace detail {

Say say_through(const LogFn& log) {
    // log is captured by copy, and when it is empty say does nothing.
    return [log](const std::string& line) {
        if (log) {
            log(line);
        }
    };
}

std::optional<std::string> published_manifest(const std::filesystem::path& folder) {
    std::error_code missing;
    const std::filesystem::path file = folder / release::MANIFEST_FILE;
    // If the existence check itself fails, the manifest is treated as absent.
    if (!std::filesystem::exists(file, missing)) {
        return std::nullopt;
    }
    return platform::read_whole_file(file);
}

release::Seconds freshness_expiry(const release::Manifest& manifest, const FreshnessSigner& signer,
                                  release::Clock::time_point now) {
    // The note ends at the earlier of now + lifetime and the manifest's expiry: with a 2-day
    // lifetime and a manifest expiring in 1 day, it ends when the manifest does.
    return std::min(std::chrono::floor<std::chrono::seconds>(now) + signer.lifetime,
                    manifest.expires);
}

release::Freshness write_freshness(const std::filesystem::path& folder,
                                   std::string_view manifest_bytes,
                                   const release::Manifest& manifest, const FreshnessSigner& signer,
                                   release::Clock::time_point now, const Say& say) {
    const release::Freshness note =
        release::freshness_for(manifest_bytes, manifest, freshness_expiry(manifest, signer, now));
    const std::string bytes = release::freshness_bytes(note);
    // The signature covers exactly the bytes written below.
    const std::string signature = signer.key.sign(bytes);
    const std::string note_name(release::FRESHNESS_FILE);
    const std::string signature_name(release::FRESHNESS_SIGNATURE_FILE);
    // Both places get the same note and signature, with the note written before its signature in
    // each.
    for (const std::filesystem::path& place : {folder, folder / "launcher"}) {
        write_bytes(place / note_name, bytes);
        write_bytes(place / signature_name, signature);
    }
    say("Wrote " + note_name + " (release " + std::to_string(note.serial) + " current until " +
        release::format_utc_time(note.expires) + ")");
    return note;
}

release::Clock::time_point release_time(const PublishOptions& options) {
    // A release_clock in the options replaces the system clock for every time stamp of the run.
    return options.release_clock ? options.release_clock() : release::Clock::now();
}

release::Manifest
write_signed_release(const std::filesystem::path& folder,
                     std::vector<std::pair<std::string, release::SignedFile>> files,
                     std::vector<std::pair<std::string, release::SignedFile>> chunk_indexes,
                     const ReleaseSigner& signer, release::Clock::time_point now, const Say& say) {
    release::Manifest manifest;
    // The serial is taken before anything is written, so next_serial still reads the manifest
    // being replaced.
    manifest.serial = next_serial(folder, now);
    manifest.published = std::chrono::floor<std::chrono::seconds>(now);
    // The expiry counts from the floored publish time, so both time stamps are whole seconds.
    manifest.expires = manifest.published + signer.lifetime;
    manifest.freshness_keys = signer.freshness_keys;
    manifest.files = std::move(files);
    manifest.chunk_indexes = std::move(chunk_indexes);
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
    // With an online key, a note for the new manifest is written right after it, at the same now.
    if (signer.freshness) {
        write_freshness(folder, bytes, manifest, *signer.freshness, now, say);
    }
    return manifest;
}

} // namespace detail

release::Manifest resign_release(const ServerConfig& config, const LogFn& log,
                                 const PublishOptions& options) {
    const detail::Say say = detail::say_through(log);
    const std::optional<ReleaseSigner> signer = release_signer(config);
    if (!signer) {
        throw PublishError(std::string("Signing is off: the server configuration names no \"") +
                           SIGNING_KEY_KEY + "\"");
    }
    const std::filesystem::path folder = public_dir(config);
    const auto bytes = detail::published_manifest(folder);
    const std::filesystem::path signature_file = folder / release::SIGNATURE_FILE;
    std::error_code missing;
    if (!bytes || !std::filesystem::exists(signature_file, missing)) {
        throw PublishError("No signed release in " + path_to_utf8(folder) + " to sign again");
    }
    const std::string signature = platform::read_whole_file(signature_file);
    // The published bytes must verify with the configured key's public half; a release signed with
    // another key is refused and not signed again.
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
    // Files and chunk indexes are carried over as they are; serial, publish time, expiry and
    // freshness keys are set anew from the clock and the current configuration.
    return detail::write_signed_release(folder, std::move(current.files),
                                        std::move(current.chunk_indexes), *signer,
                                        detail::release_time(options), say);
}

} // namespace brenmoor::publisher
