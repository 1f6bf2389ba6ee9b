// Checking a published folder against its own documents: what a launcher
// would find if it fetched everything now.
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/publish/chunk_store.h"
#include "shared/publish/file_hash_queue.h"
#include "shared/publish/publisher.h"
#include "shared/release/site_files.h"
#include "shared/text.h"

#include <system_error>

namespace brenmoor::publisher {
namespace {

using platform::path_to_utf8;

// Returns the member's text, or an empty string when the key is absent or holds something other
// than a string, so callers can test for emptiness alone.
std::string string_member(const Json& map, const char* key) {
    const auto found = map.find(key);
    return found != map.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Collects every problem into one report rather than stopping at the first. _manifest is filled
// only by check_release, and only when the signature passes (or is left to the signing machine)
// and the manifest parses, so check_files, signed_mismatch and check_chunk_store depend on
// check_release having run first.
class Verifier {
public:
    // Keeps references to `log` and `release`, so both must outlive the Verifier;
    // verify_public_folder meets this by running a temporary within the call.
    Verifier(std::filesystem::path folder, const LogFn& log, unsigned jobs,
             const ReleaseCheck& release)
        : _folder(std::move(folder)), _log(log), _jobs(jobs), _release(release) {}

    // Moves the report out on every return, so one Verifier serves a single run.
    VerifyReport run() {
        std::error_code error;
        if (!std::filesystem::is_directory(_folder, error)) {
            problem("Public folder does not exist: " + path_to_utf8(_folder));
            return std::move(_report);
        }
        // Both root documents are read before either comparison, and each launcher/ copy is
        // checked even when its root copy is missing.
        const auto md5_text = read_document("md5.txt");
        const auto launcher_json = read_document("launcher.json");
        compare_copy("md5.txt", md5_text);
        compare_copy("launcher.json", launcher_json);
        // Without md5.txt there is no list of files, so the release, the files, the chunk store
        // and launcher.json's announced MD5 all go unchecked.
        if (!md5_text) {
            return std::move(_report);
        }
        const hashing::HashList hashes = hashing::parse_md5_txt(*md5_text);
        // Must come before check_files and check_chunk_store: it sets _manifest, which decides
        // whether files are hashed with SHA-256 and compared against the release.
        check_release(*md5_text, launcher_json, hashes);
        check_files(hashes);
        check_chunk_store();
        if (launcher_json) {
            check_launcher_document(*launcher_json, hashes);
        }
        return std::move(_report);
    }

private:
    void say(const std::string& line) {
        if (_log) {
            _log(line);
        }
    }

    void problem(const std::string& text) {
        say("PROBLEM  " + text);
        _report.problems.push_back(text);
    }

    // The signed release: both copies of the manifest and its signature, the
    // signature, the expiry, the two documents, and that the manifest lists
    // exactly the documents and md5.txt's files. The files themselves are
    // compared in check_files, in the same reading as their MD5.
    void check_release(const std::string& md5_text, const std::optional<std::string>& launcher_json,
                       const hashing::HashList& hashes) {
        const std::string manifest_name(release::MANIFEST_FILE);
        const std::string signature_name(release::SIGNATURE_FILE);
        std::error_code error;
        // With no key and no note that signing happens elsewhere, the release is not checked at
        // all; only a published manifest is reported, since nothing here can check it.
        if (!_release.key && !_release.signed_elsewhere) {
            if (std::filesystem::exists(_folder / manifest_name, error)) {
                problem(manifest_name + " is published, but the configuration names no "
                                        "signingKey to check it with");
            }
            return;
        }
        const auto bytes = read_document(manifest_name);
        const auto signature = read_document(signature_name);
        compare_copy(manifest_name, bytes);
        compare_copy(signature_name, signature);
        // A missing or unreadable manifest or signature was already reported by read_document, so
        // nothing more can be checked.
        if (!bytes || !signature) {
            return;
        }
        // When the key is kept elsewhere the signature is skipped but the manifest is still parsed
        // and used for every later comparison.
        if (!_release.key) {
            say("NOTE     " + signature_name +
                " is not checked here: the release key is kept on the signing machine");
        } else if (!release::signature_matches(*bytes, *signature, *_release.key)) {
            // Returning before parsing leaves _manifest empty, so no file's SHA-256 is compared
            // against an unsigned manifest.
            problem(manifest_name + " is not signed with the configured signingKey");
            return;
        }
        try {
            _manifest = release::parse_manifest(*bytes);
        } catch (const release::ReleaseError& failure) {
            problem(manifest_name + ": " + failure.what());
            return;
        }
        // Flooring to whole seconds makes a release expired from its expiry second on: expires
        // 12:00:00 and now 12:00:00.4 floors to 12:00:00, which is not earlier, so it is reported.
        // An expired manifest stays in _manifest and still drives the later checks.
        if (std::chrono::floor<std::chrono::seconds>(_release.now) >= _manifest->expires) {
            problem(manifest_name + " expired at " + release::format_utc_time(_manifest->expires) +
                    ": launchers refuse it; publish again, or keep watch running");
        } else {
            say("OK       " + manifest_name + " (release " + std::to_string(_manifest->serial) +
                ", expires " + release::format_utc_time(_manifest->expires) + ")");
            // The freshness note is checked only for a release not yet expired that names
            // freshness keys.
            if (!_manifest->freshness_keys.empty()) {
                check_freshness(*bytes);
            }
        }
        check_signed_document("md5.txt", md5_text);
        if (launcher_json) {
            check_signed_document("launcher.json", *launcher_json);
        }
        // Every md5.txt entry must appear in the manifest; the reverse direction is handled by the
        // loop below.
        for (const auto& [name, entry] : hashes.items()) {
            if (_manifest->find(name) == nullptr) {
                problem(name + " is in md5.txt but not in " + manifest_name);
            }
        }
        for (const auto& [name, file] : _manifest->files) {
            // The two documents were checked by check_signed_document, and md5.txt's files are
            // compared in check_files, so only the remaining names go to the site-file check.
            if (name != "md5.txt" && name != "launcher.json" && hashes.find(name) == nullptr) {
                check_signed_site_file(name, file);
            }
        }
    }

    // Every blob the release's chunk indexes use, read and checked against
    // its name, and each index against its archive.
    void check_chunk_store() {
        // Nothing to check without a usable manifest or when it lists no chunk indexes.
        if (!_manifest || _manifest->chunk_indexes.empty()) {
            return;
        }
        const std::vector<std::string> problems = detail::store_problems(_folder, *_manifest);
        for (const std::string& text : problems) {
            problem(text);
        }
        // The OK line appears only when the store produced no problem at all.
        if (problems.empty()) {
            say("OK       chunk store (" + std::to_string(_manifest->chunk_indexes.size()) +
                " indexes)");
        }
    }

    // A file the release lists beyond md5.txt's (the logo, the banner, the
    // icons, news pictures), under its path in the public folder: launchers
    // that check signatures show it only with the signed bytes.
    void check_signed_site_file(const std::string& name, const release::SignedFile& file) {
        const std::string manifest_name(release::MANIFEST_FILE);
        const std::filesystem::path path = _folder / platform::path_from_utf8(name);
        std::error_code error;
        // The name is vetted before it is trusted as a path; a rejected name gets the same message
        // as a missing file.
        if (!release::is_site_file_name(name) || !std::filesystem::is_regular_file(path, error)) {
            problem(name + " is in " + manifest_name +
                    " but neither in md5.txt nor in the public folder");
            return;
        }
        try {
            // Any read failure of describe_file lands in the catch below as an unreadable file
            // rather than a mismatch.
            if (release::describe_file(path) != file) {
                problem(name + ": differs from " + manifest_name + " (size or SHA-256)");
            } else {
                say("OK       " + name);
            }
        } catch (const std::exception& failure) {
            problem(name + ": cannot be read: " + failure.what());
        }
    }

    // The note that keeps the release current: signed by a key the release
    // names, for exactly its bytes, and not yet run out.
    void check_freshness(const std::string& manifest_bytes) {
        const std::string note_name(release::FRESHNESS_FILE);
        const auto note = read_document(note_name);
        const auto signature = read_document(std::string(release::FRESHNESS_SIGNATURE_FILE));
        compare_copy(note_name, note);
        compare_copy(std::string(release::FRESHNESS_SIGNATURE_FILE), signature);
        if (!note || !signature) {
            return;
        }
        // Holds the configured key when there is one and stays empty when the release key is kept
        // on the signing machine.
        release::TrustedKeys release_keys;
        if (_release.key) {
            release_keys.push_back(*_release.key);
        }
        try {
            // A thrown ReleaseError means the note was refused; on success the returned time is
            // shown as how long the release stays current.
            const release::Seconds until = release::accept_freshness(
                *_manifest, manifest_bytes, release::SignedText{*note, *signature}, release_keys,
                std::chrono::floor<std::chrono::seconds>(_release.now));
            say("OK       " + note_name + " (current until " + release::format_utc_time(until) +
                ")");
        } catch (const release::ReleaseError& failure) {
            problem(note_name + ": " + failure.what() +
                    ": launchers refuse the release; renew it with the freshness key (watch)");
        }
    }

    void check_signed_document(const std::string& name, const std::string& bytes) {
        try {
            release::check_document(*_manifest, name, bytes);
        } catch (const release::ReleaseError& failure) {
            problem(failure.what());
        }
    }

    // The file's size and SHA-256 against the signed release, when one is checked.
    std::optional<std::string> signed_mismatch(const std::string& name, const FileDigest& digest) {
        // With no checked manifest there is nothing signed to compare against.
        if (!_manifest) {
            return std::nullopt;
        }
        const release::SignedFile* entry = _manifest->find(name);
        // A name the manifest lacks is not flagged here, since check_release already reports it.
        if (entry != nullptr && (entry->size != digest.size || entry->sha256 != digest.sha256)) {
            return name + ": differs from " + std::string(release::MANIFEST_FILE) +
                   " (size or SHA-256)";
        }
        return std::nullopt;
    }

    // The root copy of a document, or nothing (and a problem) when it cannot be read.
    std::optional<std::string> read_document(const std::string& name) {
        const std::filesystem::path path = _folder / name;
        std::error_code error;
        // The error_code form of exists returns false when the check itself fails, so such a file
        // is reported as missing.
        if (!std::filesystem::exists(path, error)) {
            problem(name + " is missing");
            return std::nullopt;
        }
        try {
            return platform::read_whole_file(path);
        } catch (const std::exception& failure) {
            problem(name + " cannot be read: " + failure.what());
            return std::nullopt;
        }
    }

    // The launcher tries the launcher/ copy when the root one fails, so the two
    // must say the same. Line ends do not matter to the launcher's readers.
    void compare_copy(const std::string& name, const std::optional<std::string>& root_copy) {
        const std::string copy_name = "launcher/" + name;
        const std::filesystem::path path = _folder / "launcher" / name;
        std::error_code error;
        // A missing copy is reported whether or not the root copy could be read.
        if (!std::filesystem::exists(path, error)) {
            problem(copy_name + " is missing");
            return;
        }
        try {
            const std::string copy = platform::read_whole_file(path);
            // When the root copy is unavailable only the copy's presence and readability are
            // checked; otherwise the bytes must match exactly.
            if (root_copy && copy != *root_copy) {
                problem(copy_name + " differs from " + name);
            }
        } catch (const std::exception& failure) {
            problem(copy_name + " cannot be read: " + failure.what());
        }
    }

    void check_files(const hashing::HashList& hashes) {
        // First the checks that need no reading, so that only the files worth
        // hashing go to the queue; then the results, in the list's order.
        std::vector<std::optional<std::string>> early(hashes.size());
        std::vector<std::filesystem::path> to_hash;
        // precheck appends to to_hash only for entries without an early fault, in list order, so
        // queue.next() below yields digests in the same order as the entries that reach it.
        for (std::size_t i = 0; i < hashes.size(); ++i) {
            const auto& [name, entry] = hashes.items()[i];
            early[i] = precheck(name, entry, to_hash);
        }
        // SHA-256 is computed only when there is a manifest to compare it with.
        FileHashQueue queue(std::move(to_hash), _jobs, _manifest.has_value());
        for (std::size_t i = 0; i < hashes.size(); ++i) {
            const auto& [name, entry] = hashes.items()[i];
            // Counts every listed entry, including those rejected without reading.
            ++_report.files_checked;
            if (early[i]) {
                problem(name + ": " + *early[i]);
                continue;
            }
            try {
                // Called only for entries with no early fault, which keeps each digest paired with
                // its entry.
                const FileDigest digest = queue.next();
                // The listed MD5 is trimmed and lowercased before comparing, so " ABCD " in
                // md5.txt compares as "abcd".
                const std::string listed = text::to_lower(text::trim(entry.md5));
                if (listed.empty()) {
                    problem(name + ": md5.txt lists no MD5 for it");
                } else if (digest.md5 != listed) {
                    problem(name + ": MD5 mismatch: md5.txt lists " + listed + ", the file has " +
                            digest.md5);
                } else if (const auto mismatch = signed_mismatch(name, digest)) {
                    problem(*mismatch);
                } else {
                    say("OK       " + name);
                }
            } catch (const std::exception& failure) {
                problem(name + ": cannot be read: " + failure.what());
            }
        }
    }

    // A fault found without reading the file, or nothing when it must be hashed.
    std::optional<std::string> precheck(const std::string& name, const hashing::HashEntry& entry,
                                        std::vector<std::filesystem::path>& to_hash) {
        // The name is checked first, before any path is built from it.
        if (const auto why = archive_name_problem(name)) {
            return "the name " + *why;
        }
        const std::filesystem::path source = archive_source(_folder, name);
        std::error_code error;
        if (!std::filesystem::is_regular_file(source, error)) {
            return "missing (looked for " + path_to_utf8(source) + ")";
        }
        const std::uintmax_t size = std::filesystem::file_size(source, error);
        if (error) {
            return "cannot be read: " + error.message();
        }
        // Size is compared only when md5.txt lists one: listed 100 bytes against a 98-byte file is
        // reported here without hashing the file.
        if (entry.size && *entry.size != size) {
            return "size mismatch: md5.txt lists " + std::to_string(*entry.size) +
                   " bytes, the file has " + std::to_string(size);
        }
        to_hash.push_back(source);
        return std::nullopt;
    }

    void check_launcher_document(const std::string& text, const hashing::HashList& hashes) {
        LauncherConfig config;
        try {
            config = defaults::parse_launcher_config(text);
        } catch (const std::exception& failure) {
            problem(std::string("launcher.json is not a valid launcher configuration: ") +
                    failure.what());
            return;
        }
        const Json& update = config["launcherUpdate"];
        // With no launcherUpdate map there is no announced MD5 to compare.
        if (!update.is_object()) {
            return;
        }
        const std::string announced = text::to_lower(text::trim(string_member(update, "md5")));
        std::string archive = string_member(update, "archive");
        // An empty or absent archive name falls back to the default launcher archive.
        if (archive.empty()) {
            archive = defaults::DEFAULT_LAUNCHER_ARCHIVE;
        }
        const auto listed = hashing::lookup_md5(hashes, archive);
        // Reported only when both sides give an MD5; no announced MD5, or an archive that md5.txt
        // does not list, passes silently.
        if (!announced.empty() && listed && *listed != announced) {
            problem("launcher.json announces " + archive + " with MD5 " + announced +
                    ", md5.txt lists " + *listed);
        }
    }

    std::filesystem::path _folder;
    // References, not copies: the caller's log function and release check must outlive the
    // Verifier.
    const LogFn& _log;
    unsigned _jobs;
    const ReleaseCheck& _release;
    std::optional<release::Manifest> _manifest; // the signed release, once it checked out
    VerifyReport _report;
};

} // namespace

// Builds a temporary Verifier and runs it once; the references it keeps to `log` and `release`
// stay valid for the whole call.
VerifyReport verify_public_folder(const std::filesystem::path& public_folder, const LogFn& log,
                                  unsigned hash_jobs, const ReleaseCheck& release) {
    return Verifier(public_folder, log, hash_jobs, release).run();
}

} // namespace brenmoor::publisher
