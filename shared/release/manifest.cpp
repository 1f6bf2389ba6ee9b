// The manifest's model and exact bytes, and the checks that accept a release
// or one of its files.
#include "shared/documents.h"
#include "shared/release/release.h"

#include <algorithm>
#include <charconv>

namespace brenmoor::release {
namespace {

using documents::Json;
using Reason = ReleaseError::Reason;

// Every parse error starts with this prefix; parse_freshness looks for it to reword an error so
// that it names the note.
constexpr std::string_view LIST_UNREADABLE = "its list of signed files cannot be read (";
constexpr std::string_view NOTE_UNREADABLE = "its freshness note cannot be read (";

// Every failure to read a list throws through here with Reason::malformed, so callers see one
// reason for any unreadable document.
[[noreturn]] void malformed(const std::string& detail) {
    throw ReleaseError(Reason::malformed, std::string(LIST_UNREADABLE) + detail + ")");
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal
// added to a temporary string in an optimised build.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.append(1, '"').append(text).append(1, '"');
    return out;
}

// Only lower-case digits pass: upper-case text is rejected rather than lowered, so the listed text
// must match exactly.
bool is_sha256_hex(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A missing key throws; a key that is present with a null value is returned for the caller to
// type-check.
const Json& required(const Json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end()) {
        malformed(std::string("no \"") + key + "\"");
    }
    return *found;
}

// The JSON map the bytes hold, once it is one and names `format`.
Json document_of_format(std::string_view bytes, int format) {
    // The checks run in order (JSON, a map, a format key, its value), and the first failure names
    // the problem.
    Json document;
    try {
        document = Json::parse(bytes);
    } catch (const Json::exception&) {
        malformed("not JSON");
    }
    if (!document.is_object()) {
        malformed("not a map");
    }
    const Json& found = required(document, "format");
    // A fraction such as 1.0, a text "1" or any other integer fails, so a launcher refuses formats
    // it does not read.
    if (!found.is_number_integer() || found.get<long long>() != format) {
        malformed("format " + found.dump() + "; this launcher reads format " +
                  std::to_string(format));
    }
    return document;
}

std::uint64_t unsigned_number(const Json& map, const char* key) {
    const Json& value = required(map, key);
    // Negative and fractional numbers fail this test.
    if (!value.is_number_unsigned()) {
        malformed(std::string("\"") + key + "\" is not a whole number");
    }
    return value.get<std::uint64_t>();
}

Seconds time_value(const Json& map, const char* key) {
    const Json& value = required(map, key);
    if (!value.is_string()) {
        malformed(std::string("\"") + key + "\" is not a time");
    }
    // A badly formed time also fails with the list prefix, through parse_utc_time's own malformed
    // call.
    return parse_utc_time(value.get_ref<const std::string&>());
}

// A non-map entry, a missing size or an unacceptable digest makes the whole list malformed, not
// just that entry.
SignedFile signed_file(const std::string& name, const Json& value) {
    if (!value.is_object()) {
        malformed("the entry for " + name + " is not a map");
    }
    SignedFile file;
    file.size = unsigned_number(value, "size");
    const Json& digest = required(value, "sha256");
    if (!digest.is_string() || !is_sha256_hex(digest.get_ref<const std::string&>())) {
        malformed("the SHA-256 of " + name + " is not 64 lower-case hexadecimal digits");
    }
    file.sha256 = digest.get<std::string>();
    return file;
}

// The first bad key fails the whole list; a key from_base64 rejects becomes a malformed-list error
// carrying its message.
TrustedKeys freshness_keys(const Json& value) {
    if (!value.is_array()) {
        malformed("\"freshnessKeys\" is not a list");
    }
    TrustedKeys keys;
    for (const Json& entry : value) {
        if (!entry.is_string()) {
            malformed("a freshness key is not a text");
        }
        try {
            keys.push_back(PublicKey::from_base64(entry.get_ref<const std::string&>()));
        } catch (const ReleaseError& error) {
            malformed(error.what());
        }
    }
    return keys;
}

// Exactly `count` decimal digits at `at`, or nothing.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    // Text too short for the field gives nothing instead of reading past the end.
    if (at + count > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    const char* first = text.data() + at;
    // from_chars accepts a leading minus, hence the explicit check, and '+' is refused either way;
    // "12a4" stops at 'a' and fails the end check.
    const auto [end, error] = std::from_chars(first, first + count, value);
    if (error != std::errc() || end != first + count || *first == '-' || *first == '+') {
        return std::nullopt;
    }
    return value;
}

// Meant for values 0 to 99: 7 gives "07".
std::string two_digits(unsigned value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
}

// A linear search for the exact name; with duplicates, the first match wins.
const SignedFile* find_named(const std::vector<std::pair<std::string, SignedFile>>& list,
                             std::string_view name) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    return found == list.end() ? nullptr : &found->second;
}

Json signed_files_json(const std::vector<std::pair<std::string, SignedFile>>& list) {
    Json files = Json::object();
    for (const auto& [name, file] : list) {
        // Each entry becomes a map of size and sha256; a repeated name keeps its last entry.
        files[name] = Json{{"size", file.size}, {"sha256", file.sha256}};
    }
    return files;
}

std::vector<std::pair<std::string, SignedFile>> signed_files(const Json& document,
                                                             const char* key) {
    const Json& files = required(document, key);
    if (!files.is_object()) {
        malformed(std::string("\"") + key + "\" is not a map");
    }
    std::vector<std::pair<std::string, SignedFile>> list;
    // Entries are kept in the JSON map's iteration order.
    for (const auto& [name, value] : files.items()) {
        list.emplace_back(name, signed_file(name, value));
    }
    return list;
}

ReleaseError expired_on(Seconds expires) {
    std::string when = format_utc_time(expires);
    // Turns "YYYY-MM-DDTHH:MM:SSZ" into "YYYY-MM-DD HH:MM:SS" for the message, which depends on
    // format_utc_time's fixed layout with a four-digit year.
    when[10] = ' ';
    when.pop_back();
    return ReleaseError(Reason::expired, "its signature expired on " + when + " UTC");
}

} // namespace

bool signed_by_any(std::string_view bytes, std::string_view signature_text,
                   const TrustedKeys& keys) {
    // An empty key list never matches; a match with any one key accepts the bytes.
    return std::any_of(keys.begin(), keys.end(), [&](const PublicKey& key) {
        return signature_matches(bytes, signature_text, key);
    });
}

const SignedFile* Manifest::find(std::string_view name) const {
    return find_named(files, name);
}

const SignedFile* Manifest::find_chunk_index(std::string_view archive) const {
    return find_named(chunk_indexes, archive);
}

std::string format_utc_time(Seconds time) {
    // floor, not truncation, keeps times before 1970 on the right day, so time - day always lies
    // within one day from midnight.
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    std::string text = std::to_string(static_cast<int>(date.year()));
    // Years below 1000 are padded to four digits (999 as 0999); years past 9999 print longer.
    while (text.size() < 4) {
        text.insert(text.begin(), '0');
    }
    return text + "-" + two_digits(static_cast<unsigned>(date.month())) + "-" +
           two_digits(static_cast<unsigned>(date.day())) + "T" +
           two_digits(static_cast<unsigned>(clock.hours().count())) + ":" +
           two_digits(static_cast<unsigned>(clock.minutes().count())) + ":" +
           two_digits(static_cast<unsigned>(clock.seconds().count())) + "Z";
}

Seconds parse_utc_time(std::string_view text) {
    // 2026-10-02T12:00:00Z
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    // The length must be exactly 20, so trailing text or a fractional second is refused.
    const bool separators = text.size() == 20 && text[4] == '-' && text[7] == '-' &&
                            text[10] == 'T' && text[13] == ':' && text[16] == ':' &&
                            text[19] == 'Z';
    // Only the clock is range-checked here; month and day are left to year_month_day::ok below.
    if (!separators || !year || !month || !day || !hour || !minute || !second || *hour > 23 ||
        *minute > 59 || *second > 59) {
        malformed(quoted(text) + " is not a time like 2026-10-02T12:00:00Z");
    }
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // Rejects month 13, day 0 and days past the end of a month, such as February 30.
    if (!date.ok()) {
        malformed(quoted(text) + " is not a date");
    }
    // No offset is applied: the Z form is taken as UTC throughout.
    return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(*second);
}

// The exact bytes that get signed: format, serial and both times always, then freshnessKeys, files
// and chunkIndexes where present.
std::string manifest_bytes(const Manifest& manifest) {
    Json document = {
        {"format", MANIFEST_FORMAT},
        {"serial", manifest.serial},
        {"published", format_utc_time(manifest.published)},
        {"expires", format_utc_time(manifest.expires)},
    };
    // Absent rather than empty without freshness keys: a release signed the
    // way it always was keeps exactly the bytes it always had.
    if (!manifest.freshness_keys.empty()) {
        Json keys = Json::array();
        for (const PublicKey& key : manifest.freshness_keys) {
            keys.push_back(key.base64());
        }
        document["freshnessKeys"] = std::move(keys);
    }
    document["files"] = signed_files_json(manifest.files);
    // Likewise absent for a release without a chunk store.
    if (!manifest.chunk_indexes.empty()) {
        document["chunkIndexes"] = signed_files_json(manifest.chunk_indexes);
    }
    // Line feeds on every platform: these bytes are signed, so no writer may
    // translate them.
    return documents::format_json(document) + "\n";
}

// Fields are read in a fixed order, so the first missing or bad one names the error; keys other
// than these are ignored.
Manifest parse_manifest(std::string_view bytes) {
    const Json document = document_of_format(bytes, MANIFEST_FORMAT);
    Manifest manifest;
    manifest.serial = unsigned_number(document, "serial");
    manifest.published = time_value(document, "published");
    manifest.expires = time_value(document, "expires");
    // Equal times are allowed.
    if (manifest.expires < manifest.published) {
        malformed("it expires before it was published");
    }
    // Optional: when absent, freshness_keys stays empty, which accept_freshness takes as needing
    // no note.
    if (const auto keys = document.find("freshnessKeys"); keys != document.end()) {
        manifest.freshness_keys = freshness_keys(*keys);
    }
    manifest.files = signed_files(document, "files");
    // A chunkIndexes key that is present must hold a valid map; an absent one leaves the list
    // empty.
    if (document.contains("chunkIndexes")) {
        manifest.chunk_indexes = signed_files(document, "chunkIndexes");
    }
    return manifest;
}

// Formatted JSON ending in a line feed, in the same way as manifest_bytes, because these bytes are
// signed too.
std::string freshness_bytes(const Freshness& freshness) {
    const Json document = {
        {"format", FRESHNESS_FORMAT},
        {"serial", freshness.serial},
        {"release", freshness.release},
        {"expires", format_utc_time(freshness.expires)},
    };
    return documents::format_json(document) + "\n";
}

namespace {

Freshness read_freshness(std::string_view bytes) {
    const Json document = document_of_format(bytes, FRESHNESS_FORMAT);
    Freshness freshness;
    freshness.serial = unsigned_number(document, "serial");
    const Json& release = required(document, "release");
    if (!release.is_string() || !is_sha256_hex(release.get_ref<const std::string&>())) {
        malformed("\"release\" is not 64 lower-case hexadecimal digits");
    }
    freshness.release = release.get<std::string>();
    freshness.expires = time_value(document, "expires");
    return freshness;
}

} // namespace

Freshness parse_freshness(std::string_view bytes) {
    try {
        return read_freshness(bytes);
    } catch (const ReleaseError& error) {
        // The readers shared with the list say what they read; here it is
        // the note.
        const std::string_view what = error.what();
        // Errors without the list prefix pass through unchanged.
        if (!what.starts_with(LIST_UNREADABLE)) {
            throw;
        }
        // Example: an error reading "its list of signed files cannot be read (no "serial")"
        // becomes "its freshness note cannot be read (no "serial")".
        throw ReleaseError(Reason::malformed, std::string(NOTE_UNREADABLE) +
                                                  std::string(what.substr(LIST_UNREADABLE.size())));
    }
}

// The note ties itself to one manifest by its serial and by the SHA-256 of its exact bytes, which
// matching_freshness compares.
Freshness freshness_for(std::string_view manifest_bytes, const Manifest& manifest,
                        Seconds expires) {
    return Freshness{manifest.serial, sha256_hex(manifest_bytes), expires};
}

namespace {

// The note, once it is signed by a key allowed to renew this manifest and is
// about exactly these bytes.
Freshness matching_freshness(const Manifest& manifest, std::string_view manifest_bytes,
                             const SignedText& freshness, const TrustedKeys& trusted) {
    // Keys the manifest names and keys the launcher trusts may both sign the note; the signature
    // is checked before the note is parsed.
    if (!signed_by_any(freshness.bytes, freshness.signature, manifest.freshness_keys) &&
        !signed_by_any(freshness.bytes, freshness.signature, trusted)) {
        throw ReleaseError(Reason::wrong_key,
                           "its freshness note is not signed by a key the release names");
    }
    Freshness note = parse_freshness(freshness.bytes);
    // Both serial and digest must match, so a note for other bytes under the same serial is
    // refused.
    if (note.serial != manifest.serial || note.release != sha256_hex(manifest_bytes)) {
        throw ReleaseError(Reason::other_release,
                           "its freshness note is for another release than its list of files");
    }
    return note;
}

} // namespace

// Returns when the release stops being current.
Seconds accept_freshness(const Manifest& manifest, std::string_view manifest_bytes,
                         const std::optional<SignedText>& freshness, const TrustedKeys& trusted,
                         Seconds now) {
    // Without freshness keys, only the manifest's own expiry applies and any note passed in is
    // ignored.
    Seconds expires = manifest.expires;
    if (!manifest.freshness_keys.empty()) {
        if (!freshness) {
            throw ReleaseError(Reason::no_signature,
                               "the server publishes no freshness note for its release");
        }
        // A note can only bring the expiry forward, never push it past the manifest's own.
        expires = std::min(
            expires, matching_freshness(manifest, manifest_bytes, *freshness, trusted).expires);
    }
    // At exactly the expiry time the release is already refused.
    if (now >= expires) {
        throw expired_on(expires);
    }
    return expires;
}

// The same key and match checks without any expiry test, as a yes or no; any ReleaseError means
// no.
bool freshness_matches(const Manifest& manifest, std::string_view manifest_bytes,
                       const SignedText& freshness, const TrustedKeys& trusted) {
    try {
        (void)matching_freshness(manifest, manifest_bytes, freshness, trusted);
        return true;
    } catch (const ReleaseError&) {
        return false;
    }
}

Manifest accept_signed_manifest(std::string_view bytes, std::string_view signature_text,
                                const TrustedKeys& trusted, std::uint64_t last_serial) {
    // Nothing of the manifest is read before its signature holds.
    if (!signed_by_any(bytes, signature_text, trusted)) {
        throw ReleaseError(Reason::wrong_key,
                           "its files are not signed by a key this launcher trusts");
    }
    Manifest manifest = parse_manifest(bytes);
    // An equal serial passes, so the release seen last is accepted again; only older ones are
    // refused.
    if (manifest.serial < last_serial) {
        throw ReleaseError(Reason::older_release,
                           "it offers release " + std::to_string(manifest.serial) +
                               ", older than release " + std::to_string(last_serial) +
                               " that this launcher has already seen");
    }
    return manifest;
}

// Passes no note, so this overload refuses any manifest naming freshness keys with no_signature,
// and checks only the expiry of the others.
Manifest accept_manifest(std::string_view bytes, std::string_view signature_text,
                         const TrustedKeys& trusted, Seconds now, std::uint64_t last_serial) {
    Manifest manifest = accept_signed_manifest(bytes, signature_text, trusted, last_serial);
    (void)accept_freshness(manifest, bytes, std::nullopt, trusted, now);
    return manifest;
}

Manifest accept_manifest(std::string_view bytes, std::string_view signature_text,
                         const TrustedKeys& trusted, Clock::time_point now,
                         std::uint64_t last_serial) {
    // The clock time is floored to whole seconds, so 12:00:00.9 counts as 12:00:00.
    return accept_manifest(bytes, signature_text, trusted,
                           std::chrono::floor<std::chrono::seconds>(now), last_serial);
}

const SignedFile& signed_entry(const Manifest& manifest, std::string_view name) {
    const SignedFile* entry = manifest.find(name);
    if (entry == nullptr) {
        throw ReleaseError(Reason::not_listed,
                           std::string(name) + " is not part of the signed release");
    }
    return *entry;
}

void check_document(const Manifest& manifest, std::string_view name, std::string_view bytes) {
    const SignedFile& expected = signed_entry(manifest, name);
    // The size is compared first, so a file of the wrong length is refused without hashing.
    if (bytes.size() != expected.size || sha256_hex(bytes) != expected.sha256) {
        throw document_differs(name);
    }
}

// The error is returned, not thrown; check_document throws it.
ReleaseError document_differs(std::string_view name) {
    return ReleaseError(Reason::file_differs,
                        std::string(name) + " differs from the signed release");
}

} // namespace brenmoor::release
