#pragma once

#include "shared/defaults.h"
#include "shared/documents.h"
#include "shared/hashing.h"
#include "shared/publish/file_stamps.h"
#include "shared/release/release.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Publishing on the web host: turns the operator's server configuration and the
// site's public folder into launcher.json, md5.txt and the published launcher,
// images and icon that the launcher fetches.
namespace brenmoor::publisher {

using defaults::LauncherConfig;
using documents::Json;

// The operator's configuration: every key of the launcher configuration, then
// publicFolder, autoRefresh, autoRefreshMinutes, launcherExePath, logoPath,
// bannerPath, and lastPublished after a successful run.
using ServerConfig = Json;

// Receives one line of progress text.
using LogFn = std::function<void(const std::string& line)>;

// What a run failed on; what() is the message for the operator.
class PublishError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fresh built-in server configuration: default_launcher_config() followed by
// the six publisher keys.
ServerConfig default_server_config();

// The path as written, with a leading "~" (alone or before a separator)
// standing for the home folder.
std::filesystem::path expand_home(std::string_view text);

// The path of an existing regular file named by the text (surrounding blanks
// and double quotes removed, a leading "~" expanded), or nothing for an empty
// text, ".", "..", or anything that is not an existing regular file.
std::optional<std::filesystem::path> existing_file(std::string_view value);
std::optional<std::filesystem::path> existing_file(const std::string& value);
std::optional<std::filesystem::path> existing_file(const char* value);
std::optional<std::filesystem::path> existing_file(const std::filesystem::path& value);
// As above for a JSON value; anything but a string names no file.
std::optional<std::filesystem::path> existing_file(const Json& value);

// The public folder: publicFolder as written with a leading "~" expanded; the
// current working folder when it is empty or absent.
std::filesystem::path public_dir(const ServerConfig& config);

// destination, hashCheck, optional and closeWow (in this order) for a new
// FileEntry, guessed from the file name.
Json guess_file_meta(std::string_view filename);

// The configuration's files list extended by a new FileEntry for every .zip and
// .exe file directly in the public folder that the list does not name (names
// compared ignoring case), in order of name ignoring case. The configuration
// is not changed.
Json scan_public_zips(const ServerConfig& config);

// The launcher configuration to publish: the built-in one with the operator's
// launcher keys applied, the launcher's MD5 taken from `hashes` and the
// branding images forced under baseUrl. Publisher-only keys are left out.
// Throws PublishError when a map-valued key holds something that cannot merge.
LauncherConfig launcher_payload(const ServerConfig& config, const hashing::HashList& hashes);

// Why an archive name cannot be published, or nothing when it can. md5.txt
// cannot carry a name holding "|", starting with "#", with surrounding blanks
// or control characters, and the source is looked up directly in the public
// folder or its launcher/ sub-folder, so a name must not hold a path.
std::optional<std::string> archive_name_problem(std::string_view name);

// Why the file cannot go out as the launcher update, naming it as `shown`
// ("launcherExePath {shown} is not a complete Windows program (...) ..."), or
// nothing when it is a complete Windows program. Throws std::system_error
// when the file cannot be read.
std::optional<std::string> launcher_exe_problem(const std::filesystem::path& file,
                                                const std::filesystem::path& shown);

// Where a listed archive is read from: {public}/{name}, or {public}/launcher/{name}
// when the first does not exist.
std::filesystem::path archive_source(const std::filesystem::path& public_folder,
                                     std::string_view name);

// What a publish run built.
struct PublishResult {
    hashing::HashList hashes; // file name -> md5 and size of every hashed file
    LauncherConfig payload;   // the published launcher.json
    std::string md5;          // the published md5.txt text (line feeds)
    // The signed release manifest, when the configuration names a signingKey.
    std::optional<release::Manifest> release;
};

// The configuration keys that turn signing on: the path of the operator's
// Ed25519 private key (PEM, as `brenmoor-publish keygen` writes it; empty or
// absent: no signed release), and how many days a signature stays valid.
inline constexpr const char* SIGNING_KEY_KEY = "signingKey";
inline constexpr const char* EXPIRY_DAYS_KEY = "releaseExpiryDays";
// The longest signature lifetime accepted, in days: a release that never
// expires would let a frozen mirror serve it for ever.
inline constexpr int MAX_EXPIRY_DAYS = 366;

// Whether a signed run keeps the chunk store (true unless set to false), and
// how many days a stored blob that no index of the current or previous
// release uses stays before a run removes it (7 unless set).
inline constexpr const char* CHUNK_STORE_KEY = "chunkStore";
inline constexpr const char* CHUNK_GRACE_KEY = "chunkGraceDays";

// The online key that renews a signed release's freshness (freshness.json)
// without being able to change its files, and how long a renewal lasts; the
// public halves of further online keys to name in releases signed here (a
// signing machine that does not hold the online key itself).
inline constexpr const char* FRESHNESS_KEY_KEY = "freshnessKey";
inline constexpr const char* FRESHNESS_DAYS_KEY = "freshnessExpiryDays";
inline constexpr const char* FRESHNESS_KEYS_KEY = "freshnessKeys";
// Short, so that a host taken over can hold players on the current release
// for no longer than this once the operator stops renewing; long enough that
// a host down for a day does not lock players out of updates.
inline constexpr double DEFAULT_FRESHNESS_DAYS = 2;

// What an operator does about files that only the release key can publish.
inline constexpr std::string_view NEEDS_RELEASE_KEY =
    "sign a new release with the release key: run brenmoor-publish publish on the signing "
    "machine and copy its public folder here";

// The online key and how long a freshness note it signs lasts.
struct FreshnessSigner {
    release::SigningKey key;
    std::chrono::seconds lifetime;
};

// The key a run signs with and how long its signature lasts; the online keys
// the release names, and the online key itself when this machine holds it.
struct ReleaseSigner {
    release::SigningKey key;
    std::chrono::seconds lifetime;
    release::TrustedKeys freshness_keys;
    std::optional<FreshnessSigner> freshness;
};

// The signer the configuration asks for, or nothing when signingKey is empty
// or absent. Throws PublishError (naming the file, never its content) when
// a key cannot be read, for a releaseExpiryDays or freshnessExpiryDays that
// is not a number of days from 1 to MAX_EXPIRY_DAYS (freshness: above 0),
// and for freshnessKeys that are not public keys.
std::optional<ReleaseSigner> release_signer(const ServerConfig& config);

// The online key the configuration names (freshnessKey), or nothing. Throws
// PublishError as release_signer does.
std::optional<FreshnessSigner> freshness_signer(const ServerConfig& config);

// Whether the configuration names an online key but no release key: this
// machine may renew the published release's freshness, never sign files.
bool freshness_only(const ServerConfig& config);

// How many files are hashed at the same time unless the caller says: one per
// core the machine has (at least one). MD5 cannot be split within a file, so
// each core takes an archive of its own.
unsigned default_hash_jobs();

// Seams for tests and for the tool's options.
struct PublishOptions {
    // Folder holding the packaged resources logo.png, banner.png, favicon.ico
    // and icon.ico; empty means the program's own assets folder.
    std::filesystem::path resource_dir;
    // The local time stamped into md5.txt and lastPublished.
    std::function<std::tm()> clock;
    // Files hashed at the same time; log lines keep the list's order
    // whatever the value.
    unsigned hash_jobs = default_hash_jobs();
    // The time a signed release is published at (UTC); its expiry follows
    // from it. Empty: the system clock.
    std::function<release::Clock::time_point()> release_clock;
    // The listed archives and the launcher executable as the release checks
    // read them (CheckedRelease::files). When set, a file that differs from
    // its stamp here, or that the checks never saw, stops the run before
    // anything is written, so what is signed is what was checked. Either
    // way a file that changes while the run reads it stops the run.
    std::optional<FileStamps> checked;
    // Run everything but write nothing: archives and the launcher executable
    // are hashed where they are, and the log says what a run would copy and
    // write. The result holds the documents the run would publish.
    bool dry_run = false;
};

// Publishes the configuration into its public folder: hashes the listed
// archives, copies the launcher (which must be a complete Windows program),
// images and icon, writes md5.txt and
// launcher.json into the folder and its launcher/ sub-folder (each replaced
// atomically), and sets launcherUpdate and lastPublished in `config`. With a
// signingKey it also writes the signed release manifest and its signature
// (release.json, release.json.sig) into both places, listing the size and
// SHA-256 of every file it published, and with a freshnessKey the freshness
// note beside it. Reports progress line by line through
// `log` on the calling thread. Throws PublishError (missing public folder, a
// name md5.txt cannot carry, a malformed configuration, a signing key that
// cannot be read, a launcher that is not a complete Windows program, an
// archive or launcher that changed since the checks or during the run:
// nothing written) or the file system's error. With
// options.dry_run nothing is created, written or signed at all.
PublishResult publish(ServerConfig& config, const LogFn& log = {},
                      const PublishOptions& options = {});

// Signs the release already published in the configuration's public folder
// again with a fresh serial and expiry, listing the same files: what `watch`
// does before a signature lapses. Reads no archive. Throws PublishError when
// signing is off, or the published release.json is missing, unreadable or
// not signed with the configured key (publish then signs anew).
release::Manifest resign_release(const ServerConfig& config, const LogFn& log = {},
                                 const PublishOptions& options = {});

// What a freshness renewal found and did.
struct FreshnessRenewal {
    release::Freshness note;
    // One line per way the public folder differs from the signed release
    // (a document or file changed or missing, an archive listed in the
    // configuration that the release does not list): only the release key
    // can publish those.
    std::vector<std::string> unsigned_changes;
};

// On a machine with only the online key: checks the public folder against
// the signed release published there and writes a new freshness note
// (freshness.json, freshness.json.sig, into the folder and launcher/) that
// keeps exactly that release current for the freshness lifetime, never past
// the release's own expiry. Writes nothing else, whatever changed: a changed
// folder is reported in the result, and the note still renews only the list
// the release key signed. Reads every file the release lists. Throws
// PublishError when there is no online key, no readable signed release, one
// that does not name this online key, or one past its own expiry. With
// options.dry_run nothing is written.
FreshnessRenewal renew_freshness(const ServerConfig& config, const LogFn& log = {},
                                 const PublishOptions& options = {});

// Copies `source` to `target` (replacing it in one step, carrying over the
// modification time) and logs "Published {label}"; logs a skip when there is
// no source and the error when the copy fails. Never throws.
void copy_asset(const std::optional<std::filesystem::path>& source,
                const std::filesystem::path& target, std::string_view label, const LogFn& log);

// The outcome of checking a published folder against its own md5.txt.
struct VerifyReport {
    std::size_t files_checked = 0;     // hash-list entries whose file was examined
    std::vector<std::string> problems; // one line per fault found

    bool ok() const { return problems.empty(); }
};

// What verify checks a signed release against: the operator's public key
// and the time now. Without a key, a published release.json is reported as
// a problem (launchers that trust a key would refuse the site's files).
struct ReleaseCheck {
    std::optional<release::PublicKey> key;
    // The release key is kept on another machine: the release's signature
    // cannot be checked here, everything else (freshness included) is.
    bool signed_elsewhere = false;
    release::Clock::time_point now = release::Clock::now();
};

// Re-reads md5.txt and launcher.json (both copies), re-hashes every listed
// file and reports missing files, size and MD5 mismatches, unreadable or
// diverging documents, and a launcher MD5 that disagrees with the hash list.
// With a key it also checks the signed release: both copies of release.json
// and its signature, the signature, the expiry, the freshness note when the
// release names freshness keys, and the size and SHA-256 of every file it
// lists and of every file md5.txt lists.
// Logs "ok" or the problem for each listed file, in the list's order.
VerifyReport verify_public_folder(const std::filesystem::path& public_folder, const LogFn& log = {},
                                  unsigned hash_jobs = default_hash_jobs(),
                                  const ReleaseCheck& release = {});

} // namespace brenmoor::publisher
