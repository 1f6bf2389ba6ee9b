// The signed release at start: the manifest fetched and accepted first, the
// two documents taken only as it lists them, and the cached release.
#include "launcher/core/release_documents.h"

#include "launcher/core/document_fetch.h"
#include "launcher/core/mirrors.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/text.h"

#include <charconv>
#include <memory>
#include <mutex>
#include <system_error>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using Reason = release::ReleaseError::Reason;

constexpr std::string_view CACHED_LAUNCHER_JSON = "launcher.json";
constexpr std::string_view CACHED_MD5_TXT = "md5.txt";

// The most telling refusal met so far. Shared with fetch threads that may
// outlive the start-up worker's wait, hence the lock.
class Refusals {
public:
    // A server that publishes nothing to check says less than one whose
    // release fails a check, so any other refusal replaces "no signature".
    void note(const release::ReleaseError& error) {
        const std::lock_guard lock(_mutex);
        if (!_kept ||
            (_kept->reason() == Reason::no_signature && error.reason() != Reason::no_signature)) {
            _kept = error;
        }
    }

    std::optional<release::ReleaseError> most_telling() const {
        const std::lock_guard lock(_mutex);
        return _kept;
    }

private:
    mutable std::mutex _mutex;
    std::optional<release::ReleaseError> _kept;
};

struct AcceptedManifest {
    std::string bytes;
    std::string signature;
    release::Manifest manifest;
    std::optional<release::SignedText> freshness;
};

// One file of the release from one address, read no further than
// `max_bytes` (endless data). An error status means the server answers but
// does not publish it; an unreachable server says nothing about the release
// and is only skipped.
std::optional<std::string> fetch_release_file(const std::string& url, std::uint64_t max_bytes,
                                              std::string_view too_large, Refusals& refusals,
                                              std::string_view missing = NO_SIGNATURE_MESSAGE) {
    try {
        return net::request_bytes({url}, DOCUMENT_REQUEST_TIMEOUT, net::Redirects::keep_https,
                                  max_bytes, DOCUMENT_ANSWER_DEADLINE)
            .bytes;
    } catch (const net::NetError& error) {
        if (error.reason() == net::NetError::Reason::http_status) {
            refusals.note(release::ReleaseError(Reason::no_signature, std::string(missing)));
        } else if (error.reason() == net::NetError::Reason::too_large) {
            refusals.note(release::ReleaseError(Reason::malformed, std::string(too_large)));
        }
        return std::nullopt;
    }
}

// The freshness note and its signature from the folder the manifest came
// from: a mirror renews the release it serves, so the two travel together.
std::optional<release::SignedText> fetch_freshness(const std::string& manifest_url,
                                                   Refusals& refusals) {
    const std::string url =
        manifest_url.substr(0, manifest_url.rfind('/') + 1) + std::string(release::FRESHNESS_FILE);
    const auto bytes = fetch_release_file(url, release::MAX_FRESHNESS_BYTES,
                                          "its freshness note is larger than any such note",
                                          refusals, NO_FRESHNESS_MESSAGE);
    if (!bytes) {
        return std::nullopt;
    }
    const auto signature = fetch_release_file(
        url + std::string(release::SIGNATURE_SUFFIX), release::MAX_SIGNATURE_BYTES,
        "its signature is larger than any signature", refusals, NO_FRESHNESS_MESSAGE);
    if (!signature) {
        return std::nullopt;
    }
    return release::SignedText{*bytes, *signature};
}

// The manifest at `url` and its signature, with its freshness note when it
// names freshness keys, when they are accepted.
AcceptedManifest manifest_at(const std::string& url, const release::TrustedKeys& trusted,
                             release::Clock::time_point now, std::uint64_t last_serial,
                             Refusals& refusals) {
    const auto bytes =
        fetch_release_file(url, release::MAX_MANIFEST_BYTES,
                           "its list of signed files is larger than any release", refusals);
    const auto signature =
        bytes ? fetch_release_file(url + std::string(release::SIGNATURE_SUFFIX),
                                   release::MAX_SIGNATURE_BYTES,
                                   "its signature is larger than any signature", refusals)
              : std::nullopt;
    if (!signature) {
        throw release::ReleaseError(Reason::no_signature, "no signed release at " + url);
    }
    try {
        AcceptedManifest accepted{
            *bytes,
            *signature,
            release::accept_signed_manifest(*bytes, *signature, trusted, last_serial),
            {}};
        if (!accepted.manifest.freshness_keys.empty()) {
            accepted.freshness = fetch_freshness(url, refusals);
        }
        (void)release::accept_freshness(accepted.manifest, accepted.bytes, accepted.freshness,
                                        trusted, std::chrono::floor<std::chrono::seconds>(now));
        return accepted;
    } catch (const release::ReleaseError& error) {
        refusals.note(error);
        throw;
    }
}

// The first manifest any address delivers that is accepted. Addresses are
// raced with a head start each, so one that hangs or drips cannot keep the
// others from being asked.
AcceptedManifest find_manifest(const net::UrlList& addresses, const release::TrustedKeys& trusted,
                               release::Clock::time_point now, std::uint64_t last_serial,
                               const std::shared_ptr<Refusals>& refusals) {
    return first_to_answer<AcceptedManifest>(
        addresses,
        [trusted, now, last_serial, refusals](const std::string& url) {
            return manifest_at(url, trusted, now, last_serial, *refusals);
        },
        DOCUMENT_HEAD_START);
}

// The document at `url`, named by the address's last segment (launcher.json
// or md5.txt, wherever the mirror serves it), when the manifest vouches for
// it. Nothing past the signed size is read: it cannot be the signed document.
std::string fetch_signed_document(const std::string& url, const release::Manifest& manifest) {
    const std::string name = net::url_file_name(url);
    const release::SignedFile& expected = release::signed_entry(manifest, name);
    std::string bytes;
    try {
        bytes = net::request_bytes({url}, DOCUMENT_REQUEST_TIMEOUT, net::Redirects::keep_https,
                                   expected.size, DOCUMENT_ANSWER_DEADLINE)
                    .bytes;
    } catch (const net::NetError& error) {
        if (error.reason() == net::NetError::Reason::too_large) {
            throw release::document_differs(name);
        }
        throw;
    }
    release::check_document(manifest, name, bytes);
    return bytes;
}

// A document fetcher that takes, from an address list raced as for the
// manifest, the first body the manifest vouches for.
TextFetcher verifying_fetcher(std::shared_ptr<const release::Manifest> manifest,
                              std::shared_ptr<Refusals> refusals) {
    return [manifest = std::move(manifest),
            refusals = std::move(refusals)](const net::UrlList& urls) -> std::string {
        return first_to_answer<std::string>(
            urls,
            [manifest, refusals](const std::string& url) {
                try {
                    return fetch_signed_document(url, *manifest);
                } catch (const release::ReleaseError& error) {
                    refusals->note(error);
                    throw;
                }
            },
            DOCUMENT_HEAD_START);
    };
}

fs::path release_folder(const fs::path& cache_folder) {
    return cache_folder / platform::path_from_utf8(RELEASE_CACHE_FOLDER);
}

fs::path in_release_folder(const fs::path& cache_folder, std::string_view name) {
    return release_folder(cache_folder) / platform::path_from_utf8(name);
}

} // namespace

ReleaseFetch fetch_release(const net::UrlList& mirrors, const release::TrustedKeys& trusted,
                           release::Clock::time_point now, std::uint64_t last_serial,
                           std::chrono::milliseconds wait_each) {
    auto refusals = std::make_shared<Refusals>();
    BackgroundJob<AcceptedManifest> search(
        [addresses = manifest_urls(mirrors), trusted, now, last_serial, refusals] {
            return find_manifest(addresses, trusted, now, last_serial, refusals);
        });
    const std::optional<AcceptedManifest> accepted = search.wait_for(wait_each);

    ReleaseFetch fetched;
    if (accepted) {
        fetched.accepted_serial = accepted->manifest.serial;
        const FetchedDocuments documents = fetch_documents(
            config_urls(mirrors), md5_urls(mirrors), wait_each,
            verifying_fetcher(std::make_shared<const release::Manifest>(accepted->manifest),
                              refusals));
        if (documents.config && documents.md5) {
            fetched.verified =
                VerifiedRelease{accepted->bytes,     accepted->signature, accepted->manifest,
                                accepted->freshness, *documents.config,   *documents.md5};
            return fetched;
        }
    }
    fetched.refusal = refusals->most_telling();
    return fetched;
}

std::optional<VerifiedRelease> load_cached_release(const fs::path& cache_folder,
                                                   const release::TrustedKeys& trusted) {
    try {
        VerifiedRelease cached;
        cached.manifest_bytes =
            platform::read_whole_file(in_release_folder(cache_folder, release::MANIFEST_FILE));
        cached.signature =
            platform::read_whole_file(in_release_folder(cache_folder, release::SIGNATURE_FILE));
        cached.launcher_json =
            platform::read_whole_file(in_release_folder(cache_folder, CACHED_LAUNCHER_JSON));
        cached.md5_txt = platform::read_whole_file(in_release_folder(cache_folder, CACHED_MD5_TXT));
        if (!release::signed_by_any(cached.manifest_bytes, cached.signature, trusted)) {
            return std::nullopt;
        }
        cached.manifest = release::parse_manifest(cached.manifest_bytes);
        if (!cached.manifest.freshness_keys.empty()) {
            cached.freshness = release::SignedText{
                platform::read_whole_file(in_release_folder(cache_folder, release::FRESHNESS_FILE)),
                platform::read_whole_file(
                    in_release_folder(cache_folder, release::FRESHNESS_SIGNATURE_FILE))};
            if (!release::freshness_matches(cached.manifest, cached.manifest_bytes,
                                            *cached.freshness, trusted)) {
                return std::nullopt;
            }
        }
        release::check_document(cached.manifest, CACHED_LAUNCHER_JSON, cached.launcher_json);
        release::check_document(cached.manifest, CACHED_MD5_TXT, cached.md5_txt);
        return cached;
    } catch (const std::exception&) {
        return std::nullopt; // missing, damaged or no longer trusted: as if never cached
    }
}

void save_cached_release(const fs::path& cache_folder, const VerifiedRelease& verified) {
    fs::create_directories(release_folder(cache_folder));
    platform::write_file_atomically(in_release_folder(cache_folder, CACHED_LAUNCHER_JSON),
                                    verified.launcher_json);
    platform::write_file_atomically(in_release_folder(cache_folder, CACHED_MD5_TXT),
                                    verified.md5_txt);
    const fs::path note = in_release_folder(cache_folder, release::FRESHNESS_FILE);
    const fs::path note_signature =
        in_release_folder(cache_folder, release::FRESHNESS_SIGNATURE_FILE);
    if (verified.freshness) {
        platform::write_file_atomically(note, verified.freshness->bytes);
        platform::write_file_atomically(note_signature, verified.freshness->signature);
    } else {
        // A note of an earlier release vouches for nothing here.
        std::error_code ignored;
        fs::remove(note, ignored);
        fs::remove(note_signature, ignored);
    }
    platform::write_file_atomically(in_release_folder(cache_folder, release::SIGNATURE_FILE),
                                    verified.signature);
    platform::write_file_atomically(in_release_folder(cache_folder, release::MANIFEST_FILE),
                                    verified.manifest_bytes);
}

void expect_signed_file(net::DownloadExpectation& expect, const release::Manifest* manifest,
                        std::string_view name) {
    if (manifest == nullptr) {
        throw release::ReleaseError(Reason::not_listed, std::string(name) +
                                                            " cannot be checked: no signed release "
                                                            "from the server could be verified");
    }
    const release::SignedFile& signed_file = release::signed_entry(*manifest, name);
    expect.sha256 = signed_file.sha256;
    expect.size = signed_file.size;
}

std::uint64_t last_accepted_serial(const fs::path& cache_folder) {
    try {
        const std::string text =
            platform::read_whole_file(in_release_folder(cache_folder, LAST_SERIAL_FILE));
        const std::string_view digits = text::trim(text);
        std::uint64_t serial = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), serial);
        return error == std::errc() && end == digits.data() + digits.size() ? serial : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

void remember_serial(const fs::path& cache_folder, std::uint64_t serial) {
    if (serial <= last_accepted_serial(cache_folder)) {
        return;
    }
    try {
        fs::create_directories(release_folder(cache_folder));
        platform::write_file_atomically(in_release_folder(cache_folder, LAST_SERIAL_FILE),
                                        std::to_string(serial) + "\n");
    } catch (const std::exception&) {
        // Only the rollback check of the next start is weaker for it.
    }
}

} // namespace brenmoor::launcher
