#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// HTTP(S) fetching over ordered lists of alternative addresses (the site and
// its mirrors), and downloads accepted only when their MD5 matches.
//
// Built on libcurl. libcurl must be initialised once per process before the
// first request and before any second thread exists: every program's main()
// calls net::global_init() (or holds a net::GlobalInit) first thing.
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

// request_text and request_bytes hold the body in memory; they serve
// documents and pictures, so anything larger is refused rather than letting a
// broken or hostile server exhaust the player's memory.
inline constexpr std::uint64_t MAX_RESPONSE_BYTES = 32ull * 1024 * 1024;

inline constexpr std::string_view NO_URLS_MESSAGE = "No download URLs provided";
inline constexpr std::string_view ALL_FAILED_MESSAGE = "All download locations failed";

using UrlList = std::vector<std::string>;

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
        no_addresses, // the address list was empty
        transport,    // resolution, connection, TLS, time-out, protocol
        http_status,  // the server answered 400 or above
        too_large,    // a body beyond MAX_RESPONSE_BYTES
        md5_mismatch, // the download's digest differs from the published one
        file,         // the temporary file or the destination could not be written
    };

    NetError(Reason reason, const std::string& message)
        : std::runtime_error(message), _reason(reason) {}

    Reason reason() const { return _reason; }

private:
    Reason _reason;
};

// Initialises libcurl for the whole process. Call from main() before any
// other thread starts; throws NetError when libcurl cannot start.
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
// Throws the last address's error when none succeeds, and NetError
// "No download URLs provided" for an empty list.
TextResponse request_text(const UrlList& urls, double timeout = REQUEST_TIMEOUT);

// request_text for raw bytes (pictures).
BytesResponse request_bytes(const UrlList& urls, double timeout = REQUEST_TIMEOUT);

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

// Streams the first address that delivers an acceptable file into
// `dest` + ".part" and renames it over `dest`; returns that address. With an
// expected MD5 (compared ignoring case) a mismatching file is discarded and
// the next address tried. `dest` keeps its old content until a file has been
// accepted, and no ".part" file is left behind. Throws the last address's
// error when none succeeds, and NetError "All download locations failed" for
// an empty list.
std::string download_file(const UrlList& urls, const std::filesystem::path& dest,
                          const std::optional<std::string>& expected_md5 = std::nullopt,
                          const ProgressCb& progress = {}, double timeout = DOWNLOAD_TIMEOUT);

} // namespace brenmoor::net
