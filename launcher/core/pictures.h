#pragma once

#include "shared/net/net.h"
#include "shared/release/release.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Where the pictures the configuration names (the logo, the banner, news
// pictures) are fetched from, how far each is trusted, and the cache that
// keeps them. A launcher with trusted keys takes a picture its release lists
// only with the signed bytes and caches it under their SHA-256, so a mirror
// cannot show players a picture of its own and a republished picture is
// fetched again. Any other picture is fetched over HTTPS only and kept in
// memory for the run, never on disk.
namespace brenmoor::launcher {

enum class PictureTrust {
    signed_file, // the verified release lists it: only its signed bytes count
    site,        // a launcher without trusted keys, the site's or a mirror's host
    elsewhere,   // any other host (or not listed): over HTTPS only, never cached
    refused,     // not fetched at all: plain HTTP elsewhere, or no web address
};

struct PictureSource {
    PictureTrust trust = PictureTrust::refused;
    std::string url;              // the address as configured, trimmed
    net::UrlList urls;            // the addresses to try, in order
    std::string signed_name;      // signed_file: its name in the release
    release::SignedFile expected; // signed_file: its signed size and SHA-256
};

// Where the picture at `url` comes from. With `manifest` (the release in
// force) and a listing under release::site_file_name() against `mirrors`:
// signed_file, tried at `url` and then under each mirror by that name.
// Otherwise a launcher that checks signatures fetches it as elsewhere; one
// that does not takes a picture on the host (and port) of the site or a
// mirror as site, at `url` alone, and any other as elsewhere. An elsewhere
// address that is not https is refused.
PictureSource picture_source(std::string_view url, const net::UrlList& mirrors,
                             const release::Manifest* manifest, bool checks_signatures);

// The folder inside the cache that holds the signed pictures, each file
// named by the SHA-256 of its bytes.
inline constexpr std::string_view SIGNED_PICTURES_FOLDER = "pictures";

// The cache file of a signed picture with this signed size and digest.
std::filesystem::path signed_picture_file(const std::filesystem::path& cache_folder,
                                          const release::SignedFile& expected);

// Fetches one address into memory, reading no more than `max_bytes`. Throws
// what net::request_bytes throws. Tests stand in one that trusts their own
// HTTPS certificate.
using PictureFetcher = std::function<std::string(
    const std::string& url, double timeout, net::Redirects redirects, std::uint64_t max_bytes)>;

// net::request_bytes for one address.
std::string fetch_picture_bytes(const std::string& url, double timeout, net::Redirects redirects,
                                std::uint64_t max_bytes);

struct PictureLoad {
    // The per-user cache: signed pictures go into SIGNED_PICTURES_FOLDER.
    std::filesystem::path cache_folder;
    // Where a site picture is cached (its name rule is the caller's).
    std::filesystem::path site_file;
    // A site or elsewhere body under this size is an error page, not a picture.
    std::uintmax_t min_bytes = 0;
    // Each address gets this long to connect and for each wait for data.
    double timeout = net::REQUEST_TIMEOUT;
    // Where redirects of signed and site pictures may lead; elsewhere
    // pictures always stay on HTTPS.
    net::Redirects redirects = net::Redirects::any;
    PictureFetcher fetch = fetch_picture_bytes;
};

// Whether the bytes are a picture the caller can use (it decodes them and
// shows or keeps what it decoded). Called at most once per candidate.
using PictureCheck = std::function<bool(const std::string& bytes)>;

// Hands the picture's bytes to `accept`; true once it took them.
// - signed_file: the cache file named by its digest when it still holds the
//   signed bytes; else each address in turn, read no further than the
//   signed size, until one delivers exactly the signed bytes, which are
//   cached and handed over. Bytes that differ are neither handed over nor
//   cached.
// - site: the cache file when it holds at least min_bytes (dropped when
//   refused), else a download over the addresses, cached and handed over.
// Downloaded bytes that `accept` refuses do not stay in the cache.
// - elsewhere: a download over HTTPS, never written anywhere.
// - refused: nothing.
// Throws when no address answers (signed_file: when none delivered the
// signed bytes) and when the cache cannot be written.
bool load_picture(const PictureSource& source, const PictureLoad& load, const PictureCheck& accept);

} // namespace brenmoor::launcher
