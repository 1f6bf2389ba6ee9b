#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The signed release manifest: the list of every file a publish run put out
// (launcher.json, md5.txt, the archives, the launcher executable) with its
// size and SHA-256, a serial number that grows with every run and an expiry
// time, signed with the operator's Ed25519 key. The publisher writes it with
// this module and the launcher checks it with the same code, so both always
// agree on its bytes. OpenSSL does the cryptography.
//
// Reading a release that arrived from a server, in one call:
//
//     const release::Manifest manifest = release::accept_manifest(
//         manifest_bytes, signature_text, release::built_in_trusted_keys(),
//         release::Clock::now(), last_serial_seen);
//     release::check_document(manifest, "launcher.json", launcher_json_bytes);
namespace brenmoor::release {

using Clock = std::chrono::system_clock;
using Seconds = std::chrono::sys_seconds;

// Where a mirror serves the manifest, tried in this order, and the detached
// signature beside it (the manifest's name followed by ".sig").
inline constexpr std::string_view MANIFEST_FILE = "release.json";
inline constexpr std::string_view SIGNATURE_FILE = "release.json.sig";
inline constexpr std::array<std::string_view, 2> MANIFEST_URL_PATHS = {"/release.json",
                                                                       "/launcher/release.json"};
inline constexpr std::string_view SIGNATURE_SUFFIX = ".sig";
// The freshness note published beside the manifest (same folder) when the
// manifest names freshness keys, and its detached signature.
inline constexpr std::string_view FRESHNESS_FILE = "freshness.json";
inline constexpr std::string_view FRESHNESS_SIGNATURE_FILE = "freshness.json.sig";
inline constexpr std::uint64_t MAX_FRESHNESS_BYTES = 4096;

// The manifest layout this code writes and reads. Launchers of this format
// ignore keys they do not know, so "freshnessKeys" needs no new format: an
// older launcher accepts a release that names freshness keys on the
// manifest's own signature and expiry, as it always did.
inline constexpr int MANIFEST_FORMAT = 1;
inline constexpr int FRESHNESS_FORMAT = 1;
// A manifest is a few hundred bytes per file; anything beyond this is not
// one, and a server sending more must not fill the player's memory.
inline constexpr std::uint64_t MAX_MANIFEST_BYTES = 4ull * 1024 * 1024;
inline constexpr std::uint64_t MAX_SIGNATURE_BYTES = 1024;
// How long a signature stays valid unless the operator says otherwise.
inline constexpr int DEFAULT_EXPIRY_DAYS = 14;

// An Ed25519 public key: 32 bytes, written as base64 (44 characters).
struct PublicKey {
    std::array<unsigned char, 32> bytes{};

    // Throws ReleaseError bad_key for text that is not the base64 of 32 bytes.
    static PublicKey from_base64(std::string_view text);
    std::string base64() const;
    bool operator==(const PublicKey&) const = default;
};

using TrustedKeys = std::vector<PublicKey>;

// The keys in a list of base64 keys separated by ";" (blanks around them and
// empty entries ignored). Throws ReleaseError bad_key for a bad entry.
TrustedKeys parse_trusted_keys(std::string_view list);

// One published file as signed.
struct SignedFile {
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hexadecimal digits
    bool operator==(const SignedFile&) const = default;
};

struct Manifest {
    std::uint64_t serial = 0;
    Seconds published{};
    // The release key's ceiling: no freshness note keeps the release alive
    // past it.
    Seconds expires{};
    // The online keys that may renew this release's freshness. Empty: the
    // release stands on its own signature and expiry, with no freshness note.
    TrustedKeys freshness_keys = {};
    // File name (as launcher.json and md5.txt name it) -> size and digest,
    // in the order the publisher listed them.
    std::vector<std::pair<std::string, SignedFile>> files;
    // Archive name -> the size and SHA-256 of its chunk index's bytes (the
    // index is the chunk store's blob of that digest), in the publisher's
    // order. Empty when the release has no chunk store.
    std::vector<std::pair<std::string, SignedFile>> chunk_indexes = {};

    // The entry stored under exactly this name, or null.
    const SignedFile* find(std::string_view name) const;
    // The chunk index listed for exactly this archive name, or null.
    const SignedFile* find_chunk_index(std::string_view archive) const;
    bool operator==(const Manifest&) const = default;
};

// Why a release or one of its files was not accepted. what() is a plain
// sentence fragment a player can read ("its signature expired on ...");
// callers that act on the cause use reason().
class ReleaseError : public std::runtime_error {
public:
    enum class Reason {
        no_signature,  // the manifest or its signature is not published
        malformed,     // the manifest or signature cannot be read
        wrong_key,     // the signature matches no trusted key
        older_release, // the serial is below one accepted before (rollback)
        expired,       // the signature's time is up (freeze)
        file_differs,  // a file's size or SHA-256 is not the signed one
        not_listed,    // the release does not list the file
        bad_key,       // a key file or key text cannot be used
        other_release, // the freshness note is for another manifest
    };

    ReleaseError(Reason reason, const std::string& message)
        : std::runtime_error(message), _reason(reason) {}

    Reason reason() const { return _reason; }

private:
    Reason _reason;
};

// -- the manifest's bytes -----------------------------------------------------

// The manifest as its exact bytes: two-space JSON with "format", "serial",
// "published", "expires" (UTC, "2026-10-02T12:00:00Z"), "freshnessKeys"
// (base64 keys; only when there are any), "files" and "chunkIndexes" (only
// when there are any; same form as "files"), keys in this order,
// ending in one line feed. These bytes are what gets signed and
// served; nothing may reformat them on the way.
std::string manifest_bytes(const Manifest& manifest);

// The manifest those bytes hold. Throws ReleaseError malformed for anything
// that is not a manifest of MANIFEST_FORMAT (wrong types, a bad digest,
// unknown format, an expiry before the publishing time, a freshness key that
// is no key).
Manifest parse_manifest(std::string_view bytes);

// The freshness note: an online key's statement that one exact manifest is
// still the current release until `expires`. It changes nothing the manifest
// lists; it only keeps the manifest alive, never past the manifest's own
// expiry.
struct Freshness {
    std::uint64_t serial = 0;
    std::string release; // SHA-256 of the manifest's exact bytes, lower-case hex
    Seconds expires{};
    bool operator==(const Freshness&) const = default;
};

// The note as its exact bytes: two-space JSON with "format", "serial",
// "release" and "expires", ending in one line feed.
std::string freshness_bytes(const Freshness& freshness);

// The note those bytes hold. Throws ReleaseError malformed for anything else.
Freshness parse_freshness(std::string_view bytes);

// The note that keeps the manifest with these exact bytes alive until
// `expires`.
Freshness freshness_for(std::string_view manifest_bytes, const Manifest& manifest, Seconds expires);

// A time as the manifest writes it, and back. parse_utc_time throws
// ReleaseError malformed for anything but "YYYY-MM-DDTHH:MM:SSZ".
std::string format_utc_time(Seconds time);
Seconds parse_utc_time(std::string_view text);

// -- digests ------------------------------------------------------------------

// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

// The file's size and SHA-256, read once. Throws std::system_error when it
// cannot be read.
SignedFile describe_file(const std::filesystem::path& path);

// The size and SHA-256 of the bytes.
SignedFile describe_bytes(std::string_view bytes);

// -- keys and signatures ------------------------------------------------------

// The keys this build trusts (the build setting BRENMOOR_TRUSTED_KEYS). Empty
// in an unsigned build: the launcher then checks no signatures at all.
const TrustedKeys& built_in_trusted_keys();

// The operator's Ed25519 private key. Never printed or logged: what() of
// every error names the file, never its content.
class SigningKey {
public:
    // A fresh key pair from the system's random source.
    static SigningKey generate();
    // The key in a PKCS#8 PEM file as `keygen` writes it (OpenSSL's
    // "-----BEGIN PRIVATE KEY-----"). Throws ReleaseError bad_key naming the
    // file when it cannot be read or holds no Ed25519 private key.
    static SigningKey load(const std::filesystem::path& pem_file);

    SigningKey(SigningKey&&) noexcept;
    SigningKey& operator=(SigningKey&&) noexcept;
    ~SigningKey();

    PublicKey public_key() const;

    // The detached signature file's text for these exact bytes: the base64
    // of the 64-byte Ed25519 signature and a line feed.
    std::string sign(std::string_view bytes) const;

    // Writes the private key as PKCS#8 PEM into a new file readable by its
    // owner only (platform::create_private_file); never replaces a file.
    // The PEM text is wiped from memory once written.
    void save_private(const std::filesystem::path& pem_file) const;

private:
    struct Key;
    explicit SigningKey(std::unique_ptr<Key> key);
    std::unique_ptr<Key> _key;
};

// Whether `signature_text` (as sign() writes it; surrounding blanks
// ignored) is a valid signature of exactly these bytes by `key`.
bool signature_matches(std::string_view bytes, std::string_view signature_text,
                       const PublicKey& key);

// Whether the signature text is valid for these bytes by one of `keys`.
bool signed_by_any(std::string_view bytes, std::string_view signature_text,
                   const TrustedKeys& keys);

// -- accepting a release ------------------------------------------------------

// The manifest the bytes hold, once every check has passed, in this order:
// the signature is valid for one of `trusted` (wrong_key, also for a
// signature text that is no signature), the bytes are a manifest (malformed), its
// serial is not below `last_serial` (older_release: a replayed old release)
// and `now` is before its expiry (expired: a frozen release).
// A manifest that names freshness keys is refused here (no_signature): it
// needs its freshness note, through accept_signed_manifest and
// accept_freshness.
Manifest accept_manifest(std::string_view bytes, std::string_view signature_text,
                         const TrustedKeys& trusted, Seconds now, std::uint64_t last_serial);
Manifest accept_manifest(std::string_view bytes, std::string_view signature_text,
                         const TrustedKeys& trusted, Clock::time_point now,
                         std::uint64_t last_serial);

// The first half of accept_manifest: the signature, the form and the serial,
// not yet the expiry. Only `trusted` (the built-in release keys) may sign a
// manifest; a freshness key never can.
Manifest accept_signed_manifest(std::string_view bytes, std::string_view signature_text,
                                const TrustedKeys& trusted, std::uint64_t last_serial);

// A detached signature and the bytes it signs, as fetched.
struct SignedText {
    std::string bytes;
    std::string signature;
};

// The second half: whether the accepted manifest (with these exact bytes) is
// still current at `now`, returning when it stops being so. A manifest that
// names no freshness keys is current until its own expiry and needs no
// note. One that names some needs `freshness` (no_signature without it),
// signed by one of the keys it names or one of `trusted` (wrong_key), for
// exactly these bytes and this serial (other_release); it is current until
// the earlier of the note's and its own expiry (expired: frozen).
Seconds accept_freshness(const Manifest& manifest, std::string_view manifest_bytes,
                         const std::optional<SignedText>& freshness, const TrustedKeys& trusted,
                         Seconds now);

// Whether the note is signed by a key the manifest names or one of
// `trusted`, and is for exactly these manifest bytes and serial; its expiry
// is not looked at. What a cached release is checked with again.
bool freshness_matches(const Manifest& manifest, std::string_view manifest_bytes,
                       const SignedText& freshness, const TrustedKeys& trusted);

// The signed entry for a file of the release; throws ReleaseError not_listed
// naming the file when the manifest does not list it.
const SignedFile& signed_entry(const Manifest& manifest, std::string_view name);

// Throws ReleaseError file_differs (or not_listed) unless the bytes have
// exactly the size and SHA-256 the manifest gives for `name`.
void check_document(const Manifest& manifest, std::string_view name, std::string_view bytes);

// The file_differs error for `name`: what check_document throws, for a
// document refused before all of it was read.
ReleaseError document_differs(std::string_view name);

} // namespace brenmoor::release
