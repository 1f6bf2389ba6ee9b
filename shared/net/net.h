#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// HTTP(S) fetching over ordered lists of alternative addresses (the site and
// its mirrors), and downloads accepted only when their MD5 matches.
//
// Built on libcurl, which the first request loads and initialises (safely
// beside other threads). A program that wants a missing or broken libcurl
// reported up front, or cleaned up at its end, holds a net::GlobalInit.
//
// Every operation runs on the calling thread and keeps no state between
// calls, so different threads may fetch at the same time.
namespace brenmoor::net {

inline constexpr std::string_view USER_AGENT = "BrenmoorVantorLauncher/1.0";

// Largest piece written to a download's temporary file at once, and so the
// largest step between two progress calls.
inline constexpr std::size_t DOWNLOAD_CHUNK_SIZE = 262144;

// Default time-outs in seconds. A time-out limits the connection attempt and
// each wait for data, never a whole transfer: a slow but steady download runs
// as long as it needs.
inline constexpr double REQUEST_TIMEOUT = 20.0;
inline constexpr double DOWNLOAD_TIMEOUT = 30.0;

// No limit on a whole answer: only the time-out above applies.
inline constexpr std::chrono::milliseconds NO_DEADLINE{0};

// request_text and request_bytes hold the body in memory; they serve
// documents and pictures, so anything larger is refused rather than letting a
// broken or hostile server exhaust the player's memory.
inline constexpr std::uint64_t MAX_RESPONSE_BYTES = 32ull * 1024 * 1024;

// The floor under a download's average rate: a server that sends less than
// MIN_DOWNLOAD_RATE bytes a second over a whole RATE_WINDOW is dropped like
// one that went silent. Far below any real link, so a slow but steady
// download still finishes; what it ends is a body that trickles a byte now
// and then, just often enough never to trip the time-out.
inline constexpr std::uint64_t MIN_DOWNLOAD_RATE = 1024;
inline constexpr std::chrono::seconds RATE_WINDOW{120};

inline constexpr std::string_view NO_URLS_MESSAGE = "No download URLs provided";
inline constexpr std::string_view ALL_FAILED_MESSAGE = "All download locations failed";

using UrlList = std::vector<std::string>;

// Where a redirect may lead. A launcher that checks signatures asked for an
// address over HTTPS and keeps it there: a redirect to plain HTTP would hand
// the rest of the transfer to anyone on the player's network.
enum class Redirects {
    any,        // http and https alike, as the address list's own rules allow
    keep_https, // from an https address, only to https addresses
};

// Bytes written so far, the announced total (0 when the server names none)
// and the host[:port] of the address in use. Runs on the downloading thread;
// an exception thrown here fails the current address.
using ProgressCb =
    std::function<void(std::uint64_t written, std::uint64_t total, const std::string& host)>;

// Every failure of this module's own making; what() is the text shown to the
// player. Callers that must tell the causes apart use reason().
class NetError : public std::runtime_error {
public:
    enum class Reason {
        no_addresses,    // the address list was empty
        transport,       // resolution, connection, TLS, time-out, protocol
        http_status,     // the server answered 400 or above
        too_large,       // a body beyond MAX_RESPONSE_BYTES
        md5_mismatch,    // the download's MD5 differs from the published one
        sha256_mismatch, // the download's SHA-256 differs from the expected one
        size_mismatch,   // the download is longer or shorter than the expected size
        too_slow,        // the average rate fell below the floor
        file,            // the temporary file or the destination could not be written
        downgrade,       // a redirect from HTTPS to plain HTTP was refused
        cancelled,       // the player cancelled the download (TransferControl)
    };

    NetError(Reason reason, const std::string& message)
        : std::runtime_error(message), _reason(reason) {}

    Reason reason() const { return _reason; }

private:
    Reason _reason;
};

// Loads and initialises libcurl for the whole process now rather than at the
// first request; throws NetError when libcurl cannot start.
void global_init();

// global_init() for the lifetime of the object, with the matching cleanup.
class GlobalInit {
public:
    GlobalInit();
    ~GlobalInit();
    GlobalInit(const GlobalInit&) = delete;
    GlobalInit& operator=(const GlobalInit&) = delete;
};

// -- Address lists -----------------------------------------------------------

// The addresses trimmed of surrounding whitespace, empty ones dropped, and
// each distinct address kept once, at its first place.
UrlList unique_urls(const UrlList& urls);

// The resource's own addresses followed by `filename` resolved (RFC 3986)
// against each non-empty mirror root taken as a folder, normalised by
// unique_urls. The file name is not percent-encoded here.
UrlList expand_file_urls(std::string_view filename, const UrlList& file_urls,
                         const UrlList& mirrors);

// The reference resolved against the base address by RFC 3986 (section 5.2),
// dot segments removed.
std::string resolve_url(std::string_view base, std::string_view reference);

// Whether the address names the http or https scheme (case ignored): the
// only addresses fetched, and the only ones handed to the browser. A bare
// name such as "logo.png" is none, so it never becomes a host name lookup.
bool is_web_address(std::string_view address);

// The address as it goes on the wire: bytes a URL cannot hold as they are
// (blanks, controls, non-ASCII, "%" that starts no escape, and the like) are
// percent-encoded after the host; existing %XX escapes and reserved
// characters stay as written, and the host is left alone.
std::string encode_request_url(std::string_view url);

// The last segment of the address's path, query and fragment left out: the
// name a file published under that address goes by. "" when the path is
// empty or ends with "/".
std::string url_file_name(std::string_view url);

// The host of the address followed by ":port" when the address names a port;
// user information is left out.
std::string url_host(std::string_view url);

// -- Connections kept open ---------------------------------------------------

// Connections left open after a request, for the next request to the same
// host to go out on at once: a run of many small requests (the pieces of a
// delta update) then costs one connection and one TLS handshake, not one per
// request. Belongs to one thread at a time; requests that are not handed a
// pool open and close their own connection as before.
class ConnectionPool {
public:
    // Throws NetError (transport) when libcurl cannot start. With
    // `trusted_authority` (a PEM certificate), the pool's HTTPS connections
    // trust that authority instead of the usual public ones: for a loopback
    // site with a certificate of its own (tests, benchmarks); empty in the
    // launcher.
    explicit ConnectionPool(std::string trusted_authority = {});
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // The libcurl share handle behind the pool, for the net module itself.
    void* handle() const { return _share; }
    // The authority given to the constructor, or "".
    const std::string& trusted_authority() const { return _trusted_authority; }

private:
    void* _share = nullptr;
    std::string _trusted_authority;
};

// -- Requests ----------------------------------------------------------------

struct TextResponse {
    std::string text; // UTF-8
    std::string url;  // the address from the list that delivered it
};

struct BytesResponse {
    std::string bytes;
    std::string url;
};

// The body of the first address that answers below 400, as UTF-8 text (a
// body declared as ISO-8859-1 is converted, anything else is taken as UTF-8).
// A `deadline` other than NO_DEADLINE bounds each address's whole answer,
// connection to last byte, however steadily its bytes trickle in. Throws the
// last address's error when none succeeds, and NetError
// "No download URLs provided" for an empty list.
TextResponse request_text(const UrlList& urls, double timeout = REQUEST_TIMEOUT,
                          Redirects redirects = Redirects::any,
                          std::chrono::milliseconds deadline = NO_DEADLINE);

// request_text for raw bytes (pictures, and the documents of a signed
// release, whose exact bytes are checked). A body past `max_bytes` (at most
// MAX_RESPONSE_BYTES) is cut off there and fails as too_large. With a pool,
// the request goes out on a connection it holds and leaves its own there.
BytesResponse request_bytes(const UrlList& urls, double timeout = REQUEST_TIMEOUT,
                            Redirects redirects = Redirects::any,
                            std::uint64_t max_bytes = MAX_RESPONSE_BYTES,
                            std::chrono::milliseconds deadline = NO_DEADLINE,
                            ConnectionPool* connections = nullptr);

struct RangeResponse {
    std::string bytes;       // the bytes asked for; fewer when the resource ends sooner
    std::uint64_t total = 0; // the resource's whole size in bytes
};

// Bytes [first, first + length) of the resource at `url` and its whole size,
// asked for with an HTTP range request, so that a large file can be compared
// without fetching it. A server that ignores ranges sends the whole body: the
// wanted bytes are then picked out as it streams past and the rest dropped,
// never held. Throws NetError as request_bytes does.
RangeResponse request_range(const std::string& url, std::uint64_t first, std::uint64_t length,
                            double timeout = REQUEST_TIMEOUT);

// -- Downloads ---------------------------------------------------------------

inline constexpr std::string_view CANCELLED_MESSAGE = "The download was cancelled";

// The player's hold on the downloads that share it, set from any thread:
// pause, resume, cancel and a speed limit. A download checks it as bytes
// arrive and about once a second while it waits, so a pause or cancel takes
// effect at once; a paused download drops its connection, keeps what it has
// and asks for the rest when resumed.
class TransferControl {
public:
    // Stops transfers until resume() or cancel(); what arrived is kept.
    void pause();
    void resume();
    // Ends the downloads with NetError cancelled; partial files they keep
    // for a later call stay. Holds until reset().
    void cancel();
    // Neither paused nor cancelled: the state a new run starts in. The speed
    // limit stays.
    void reset();
    bool paused() const;
    bool cancelled() const;

    // Bytes a second a download may receive, 0 for no limit. A running
    // download that can continue its file picks a new limit up at once.
    void set_speed_limit(std::uint64_t bytes_per_second);
    std::uint64_t speed_limit() const;

    // Blocks while paused; false when cancelled.
    bool wait_while_paused() const;

    // How many downloads a pause holds right now, their connections closed.
    int waiting() const;

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    bool _paused = false;
    bool _cancelled = false;
    mutable int _waiting = 0;
    std::atomic<std::uint64_t> _limit{0};
};

// What a downloaded file must be. Every check given must pass before the file
// is accepted; an empty digest text counts as none.
struct DownloadExpectation {
    std::optional<std::string> md5;    // hexadecimal, compared ignoring case
    std::optional<std::string> sha256; // hexadecimal, compared ignoring case
    // The exact length. Reading stops as soon as a body goes past it, and an
    // announced length beyond it is refused before any byte is read.
    std::optional<std::uint64_t> size;

    // Whether a digest will check the whole file, which is what makes it
    // safe to piece a file together from several responses.
    bool has_digest() const;
};

// A floor under the average rate, checked over consecutive windows; a
// window of 0 turns the check off.
struct RateFloor {
    std::uint64_t bytes_per_second = MIN_DOWNLOAD_RATE;
    std::chrono::milliseconds window = RATE_WINDOW;
};

struct DownloadOptions {
    DownloadExpectation expect;
    ProgressCb progress;
    // Limits the connection attempt and each wait for data, in seconds.
    double timeout = DOWNLOAD_TIMEOUT;
    RateFloor rate_floor;
    // Where a redirect may lead.
    Redirects redirects = Redirects::any;
    // An upper bound for a file whose exact size is not known: reading stops
    // past it, as for an expected size.
    std::optional<std::uint64_t> max_size;
    // Where the partial file lives; `dest` + ".part" when not given. Must be
    // in the destination's file system, since it is renamed over `dest`.
    std::optional<std::filesystem::path> partial;
    // Continue a partial file an earlier call left, and leave the partial
    // file in place when every address fails, so a later call continues it.
    // Only with a digest to check the whole file; without one every address
    // starts from the first byte and nothing is kept.
    bool keep_partial = false;
    // Pause, cancel and speed limit, shared with whoever may press them;
    // none when null.
    std::shared_ptr<const TransferControl> control;
};

// Streams the first address that delivers an acceptable file into the
// partial file and renames it over `dest`; returns that address. `dest` keeps
// its old content until a file has been accepted.
//
// With a digest expected, an address that fails after delivering data hands
// over to the next one, which is asked for the rest only (an HTTP range); a
// server that answers with the whole body, or with a range starting
// elsewhere, is read from the start. When the digests of a file pieced
// together this way do not match, that address is asked once more for the
// whole file before it counts as failed, so a mix of two different files is
// never accepted.
//
// With a `control`, a pause waits for the player and continues the file
// where it stands (from the first byte when no digest can check it), and a
// cancel ends the call at once with NetError cancelled, trying no other
// address. No partial file is left behind unless `keep_partial` asks for one. Throws
// the last address's error when none succeeds, and NetError "All download
// locations failed" for an empty list.
std::string download_file(const UrlList& urls, const std::filesystem::path& dest,
                          const DownloadOptions& options);

// download_file with an expected MD5 only, the default limits and no partial
// file kept.
std::string download_file(const UrlList& urls, const std::filesystem::path& dest,
                          const std::optional<std::string>& expected_md5 = std::nullopt,
                          const ProgressCb& progress = {}, double timeout = DOWNLOAD_TIMEOUT);

} // namespace brenmoor::net
