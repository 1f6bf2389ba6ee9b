#pragma once

#include "shared/net/net.h"
#include "shared/release/release.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The signed release at start, for a launcher with trusted keys built in:
// the manifest and its signature fetched first, mirror by mirror, then
// launcher.json and md5.txt accepted only as the manifest lists them; and
// the cache of the last release that verified whole.
namespace brenmoor::launcher {

// The sub-folder of the cache that holds the last release verified whole:
// its manifest, its signature, its freshness note (when it has one) and both
// documents exactly as fetched, so it can be verified again at every start. Beside them, the
// highest serial ever accepted, which no later release may go below.
inline constexpr std::string_view RELEASE_CACHE_FOLDER = "release";
inline constexpr std::string_view LAST_SERIAL_FILE = "last-serial";

// What the player reads when the server publishes no manifest or signature,
// or no freshness note for a release that needs one.
inline constexpr std::string_view NO_SIGNATURE_MESSAGE =
    "the server publishes no signature for its files";
inline constexpr std::string_view NO_FRESHNESS_MESSAGE =
    "the server publishes no freshness note for its release";

// A manifest that passed every check, and the two documents it lists, byte
// for byte as they matched it.
struct VerifiedRelease {
    std::string manifest_bytes;
    std::string signature;
    release::Manifest manifest;
    // The freshness note that kept it current, when the manifest names
    // freshness keys.
    std::optional<release::SignedText> freshness;
    std::string launcher_json;
    std::string md5_txt;
};

struct ReleaseFetch {
    // The manifest was accepted and both documents matched it.
    std::optional<VerifiedRelease> verified;
    // The serial of an accepted manifest, also when its documents did not
    // match: it raises the floor for later releases all the same.
    std::optional<std::uint64_t> accepted_serial;
    // Why nothing verified, when a server answered: the most telling
    // refusal met. Nothing when no server could be reached at all.
    std::optional<release::ReleaseError> refusal;
};

// Fetches the manifest and its signature (".sig" after the manifest's
// address) from the addresses of manifest_urls(mirrors), raced in order by
// first_to_answer, and takes the first one accepted
// (release::accept_signed_manifest with `last_serial`, then
// release::accept_freshness with the freshness note and its signature from
// the manifest's folder when the manifest names freshness keys); then
// launcher.json and md5.txt as the start-up worker does, taking from each
// address list, raced the same way, the first body whose size and SHA-256
// are the manifest's. Each answer has DOCUMENT_ANSWER_DEADLINE; each stage
// is waited for at most `wait_each`.
ReleaseFetch fetch_release(const net::UrlList& mirrors, const release::TrustedKeys& trusted,
                           release::Clock::time_point now, std::uint64_t last_serial,
                           std::chrono::milliseconds wait_each);

// The cached release, verified again: its signature by a trusted key, its
// freshness note's signature and match (when the manifest names freshness
// keys) and both documents against its manifest. Its age and serial are not
// checked:
// it is what this launcher accepted before. Nothing when there is none or it
// no longer verifies (after a key change, say).
std::optional<VerifiedRelease> load_cached_release(const std::filesystem::path& cache_folder,
                                                   const release::TrustedKeys& trusted);

// Stores the release as the cached one; the manifest goes last, so an
// interrupted write leaves a set that fails to verify instead of a mixed one.
// Throws std::system_error when the cache cannot be written.
void save_cached_release(const std::filesystem::path& cache_folder,
                         const VerifiedRelease& verified);

// Makes a download of the release's file `name` match what `manifest` signed
// for it: its exact size (reading stops past it) and its SHA-256, beside
// whatever `expect` already holds (the published MD5 stays checked). Throws
// release::ReleaseError not_listed when the manifest does not list the file,
// or when no release verified at all (`manifest` null): such a file is never
// installed or run.
void expect_signed_file(net::DownloadExpectation& expect, const release::Manifest* manifest,
                        std::string_view name);

// The highest serial accepted so far, 0 when none (or the file is damaged).
std::uint64_t last_accepted_serial(const std::filesystem::path& cache_folder);

// Raises the stored serial to `serial` unless it is higher already. Best
// effort: a cache that cannot be written only weakens the next start's check.
void remember_serial(const std::filesystem::path& cache_folder, std::uint64_t serial);

} // namespace brenmoor::launcher
