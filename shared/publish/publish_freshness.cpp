// Renewing the freshness of a release signed elsewhere: the online key's only
// job, on a host that does not hold the release key.
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/publish/file_hash_queue.h"
#include "shared/publish/signed_release.h"
#include "shared/release/site_files.h"

#include <algorithm>
#include <system_error>

namespace brenmoor::publisher {
namespace {

using platform::path_from_utf8;
using platform::path_to_utf8;

// The two documents the release manifest lists by plain name. compare_files skips them because
// compare_documents checks both their copies, the top-level one and the one under launcher/,
// against that single entry.
constexpr std::string_view DOCUMENTS[] = {"launcher.json", "md5.txt"};

bool is_document(std::string_view name) {
    return std::find(std::begin(DOCUMENTS), std::end(DOCUMENTS), name) != std::end(DOCUMENTS);
}

// Shared wording for a file whose bytes no longer match its signed entry, used for documents and
// for other files alike.
std::string differs(const std::string& shown) {
    return shown + " differs from the signed release";
}

// Both copies of each document, as the launcher may fetch either.
void compare_documents(const std::filesystem::path& folder, const release::Manifest& manifest,
                       std::vector<std::string>& changes) {
    for (const std::string_view name : DOCUMENTS) {
        // The top-level copy comes first, so its change is listed before the launcher/ one; both
        // copies are compared with the entry found by the plain name.
        for (const bool in_launcher : {false, true}) {
            const std::string shown = (in_launcher ? "launcher/" : "") + std::string(name);
            const std::filesystem::path file =
                (in_launcher ? folder / "launcher" : folder) / std::string(name);
            std::error_code error;
            // The error_code overload does not throw, so a copy whose status cannot be read is
            // reported as missing, like one that is absent.
            if (!std::filesystem::is_regular_file(file, error)) {
                changes.push_back(shown + " is missing");
            } else if (const release::SignedFile* entry = manifest.find(name);
                       entry == nullptr ||
                       release::describe_bytes(platform::read_whole_file(file)) != *entry) {
                // A document the manifest does not list at all (entry is null) also counts as
                // differing, rather than as missing.
                changes.push_back(differs(shown));
            }
        }
    }
}

// Every other file the release lists, read once each, several at a time.
void compare_files(const std::filesystem::path& folder, const release::Manifest& manifest,
                   unsigned jobs, std::vector<std::string>& changes) {
    // These two vectors grow together: the loop below pairs each next() result from the queue with
    // the name at the same position, so a name pushed without its path would shift every later
    // pairing.
    std::vector<std::string> names;
    std::vector<std::filesystem::path> to_hash;
    for (const auto& [name, entry] : manifest.files) {
        if (is_document(name)) {
            continue;
        }
        // An archive or the launcher by its plain name; a picture by its
        // path in the public folder.
        const bool archive = !archive_name_problem(name);
        const std::filesystem::path source =
            archive ? archive_source(folder, name) : folder / path_from_utf8(name);
        std::error_code error;
        if ((!archive && !release::is_site_file_name(name)) ||
            !std::filesystem::is_regular_file(source, error)) {
            changes.push_back(name + " is missing");
            continue;
        }
        names.push_back(name);
        to_hash.push_back(source);
    }
    // The files are hashed by up to `jobs` workers while the loop below takes the digests one at a
    // time.
    FileHashQueue queue(std::move(to_hash), jobs, true);
    for (const std::string& name : names) {
        try {
            // A read failure comes out of next() as std::system_error; the name is reported as
            // unreadable and the loop goes on with the next digest.
            const FileDigest digest = queue.next();
            const release::SignedFile& entry = release::signed_entry(manifest, name);
            // Size and SHA-256 must both match the signed entry; either one differing is reported.
            if (digest.size != entry.size || digest.sha256 != entry.sha256) {
                changes.push_back(differs(name));
            }
        } catch (const std::system_error&) {
            changes.push_back(name + " cannot be read");
        }
    }
}

// Archives the configuration lists and the folder holds, but the release
// does not: added after it was signed.
void find_unlisted(const ServerConfig& config, const std::filesystem::path& folder,
                   const release::Manifest& manifest, std::vector<std::string>& changes) {
    // Without a "files" array in the configuration there is nothing to look for.
    const auto files = config.find("files");
    if (files == config.end() || !files->is_array()) {
        return;
    }
    for (const Json& entry : *files) {
        // A non-object entry yields entry.end(), so the single test below skips both non-objects
        // and objects without a string "archive".
        const auto archive = entry.is_object() ? entry.find("archive") : entry.end();
        if (archive == entry.end() || !archive->is_string()) {
            continue;
        }
        const std::string& name = archive->get_ref<const std::string&>();
        std::error_code error;
        // Only archives that are on disk and missing from the manifest are reported; a configured
        // archive absent from the folder is not.
        if (!name.empty() && !archive_name_problem(name) && manifest.find(name) == nullptr &&
            std::filesystem::is_regular_file(archive_source(folder, name), error)) {
            changes.push_back(name + " is not in the signed release");
        }
    }
}

} // namespace

// Every precondition is checked before anything is written: the online key is configured, a
// manifest and its signature file exist, the manifest parses, it names this online key, and it has
// not expired. Each failure throws PublishError.
FreshnessRenewal renew_freshness(const ServerConfig& config, const LogFn& log,
                                 const PublishOptions& options) {
    const detail::Say say = detail::say_through(log);
    const std::optional<FreshnessSigner> signer = freshness_signer(config);
    if (!signer) {
        throw PublishError(std::string("Renewing freshness needs the online key: the server "
                                       "configuration names no \"") +
                           FRESHNESS_KEY_KEY + "\"");
    }
    const std::filesystem::path folder = public_dir(config);
    const auto bytes = detail::published_manifest(folder);
    std::error_code missing;
    // The signature file only has to exist; its bytes are not checked against the manifest here.
    if (!bytes || !std::filesystem::exists(folder / release::SIGNATURE_FILE, missing)) {
        throw PublishError("No signed release in " + path_to_utf8(folder) + " to renew; " +
                           std::string(NEEDS_RELEASE_KEY));
    }
    release::Manifest manifest;
    try {
        manifest = release::parse_manifest(*bytes);
    } catch (const release::ReleaseError& error) {
        throw PublishError(std::string("The published release cannot be renewed: ") + error.what());
    }
    const release::PublicKey online = signer->key.public_key();
    // A launcher accepts a note only from a key in the manifest's freshness_keys, so an unlisted
    // key would produce a note that nobody trusts.
    if (std::find(manifest.freshness_keys.begin(), manifest.freshness_keys.end(), online) ==
        manifest.freshness_keys.end()) {
        throw PublishError(
            "The published release does not name this freshness key (" + online.base64() +
            "), so launchers would refuse its renewal; add it to \"" + FRESHNESS_KEYS_KEY +
            "\" on the signing machine and " + std::string(NEEDS_RELEASE_KEY));
    }
    const release::Clock::time_point now = detail::release_time(options);
    // Now is floored to whole seconds, and equality counts as expired: with now 12:00:00.7 and
    // expires 12:00:00, the floor gives 12:00:00 >= expires, so it throws.
    if (std::chrono::floor<std::chrono::seconds>(now) >= manifest.expires) {
        throw PublishError("The published release expired at " +
                           release::format_utc_time(manifest.expires) +
                           " and no renewal can outlast it; " + std::string(NEEDS_RELEASE_KEY));
    }

    FreshnessRenewal renewal;
    // The changes are gathered in this order (documents, listed files, unlisted archives) and are
    // only logged and returned; they never stop the renewal.
    compare_documents(folder, manifest, renewal.unsigned_changes);
    compare_files(folder, manifest, options.hash_jobs, renewal.unsigned_changes);
    find_unlisted(config, folder, manifest, renewal.unsigned_changes);
    for (const std::string& change : renewal.unsigned_changes) {
        say("Not signed: " + change);
    }

    if (options.dry_run) {
        // A dry run builds the same note with the same expiry that write_freshness would use, but
        // signs and writes nothing.
        renewal.note = release::freshness_for(*bytes, manifest,
                                              detail::freshness_expiry(manifest, *signer, now));
        say("Would write " + std::string(release::FRESHNESS_FILE) + " (release " +
            std::to_string(manifest.serial) + ")");
    } else {
        // The note renews the list the release key signed, not what the
        // folder holds now: a changed file still fails the launcher's check,
        // and everything else keeps working.
        renewal.note = detail::write_freshness(folder, *bytes, manifest, *signer, now, say);
    }
    return renewal;
}

} // namespace brenmoor::publisher
