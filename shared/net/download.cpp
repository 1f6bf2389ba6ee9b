// download_file: archives and the launcher streamed to disk, accepted only
// when they are what the publisher said they are, and continued rather than
// started again when a connection breaks.
#include "shared/net/net.h"
#include "shared/net/part_file.h"
#include "shared/net/transfer.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/text.h"

#include <algorithm>
#include <system_error>

namespace brenmoor::net {
namespace {

namespace fs = std::filesystem;

// Thrown by the body's first piece when the answer cannot continue the file
// where it stands: the address is asked again for the whole file.
struct RangeNotHonoured {};

// HTTP's "Range Not Satisfiable": what a server says when asked for the rest
// of a file that has no rest, or is shorter than what we hold.
constexpr long RANGE_NOT_SATISFIABLE = 416;
constexpr long PARTIAL_CONTENT = 206;

// The smallest receive buffer under a speed limit: below it the system calls
// cost more than the limit saves.
constexpr std::uint64_t MIN_LIMITED_BUFFER = 16384;

bool given(const std::optional<std::string>& digest) {
    return digest && !digest->empty();
}

void create_parent_folder(const fs::path& dest) {
    const fs::path folder = dest.parent_path();
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw NetError(NetError::Reason::file, "Cannot create the folder " +
                                                   platform::path_to_utf8(folder) + ": " +
                                                   error.message());
    }
}

fs::path default_partial(const fs::path& dest) {
    fs::path part = dest;
    part += ".part";
    return part;
}

// One call of download_file: the partial file and what is known about the
// response being read into it.
class Download {
public:
    Download(const fs::path& dest, const DownloadOptions& options)
        : _dest(dest), _partial(options.partial.value_or(default_partial(dest))), _options(options),
          _expect(options.expect), _resumable(options.expect.has_digest()),
          _part(_partial, {given(_expect.md5), given(_expect.sha256)},
                [this](std::uint64_t length) { report(length); }) {}

    std::string run(const UrlList& list);

private:
    std::string from(const std::string& url);
    void fetch_rest(const std::string& url);
    bool receive(const std::string& url, std::uint64_t offset);
    void begin_body(const detail::Transfer& transfer, std::uint64_t offset);
    void take(std::string_view bytes);
    std::optional<NetError> mismatch(const detail::Digests& got) const;
    void report(std::uint64_t length) const;
    void wait_for_player() const;
    std::size_t receive_buffer() const;

    // The most the file may hold: the expected size, else the cap.
    std::optional<std::uint64_t> limit() const {
        return _expect.size ? _expect.size : _options.max_size;
    }
    [[noreturn]] void refuse_length(std::uint64_t length) const;

    const fs::path& _dest;
    const fs::path _partial;
    const DownloadOptions& _options;
    const DownloadExpectation& _expect;
    const bool _resumable;
    detail::PartFile _part;

    // The response being read.
    std::string _host;
    std::uint64_t _total = 0;
    // Where in the file the last response began: above 0 when the file was
    // pieced together from more than one source.
    std::uint64_t _response_start = 0;
};

std::string Download::run(const UrlList& list) {
    if (_resumable && _options.keep_partial) {
        _part.take_up_existing();
        if (const auto most = limit(); most && _part.length() > *most) {
            _part.start_empty(); // longer than the file can be: not a start of it
        }
    } else {
        _part.start_empty();
    }
    std::exception_ptr last_error;
    for (const auto& url : list) {
        try {
            return from(url);
        } catch (const NetError& error) {
            last_error = std::current_exception();
            if (error.reason() == NetError::Reason::cancelled) {
                break; // the player's word ends the call, whatever is left to try
            }
            // Without a digest nothing could tell a wrong continuation, and
            // after a write error the file's end is unknown.
            if (!_resumable || error.reason() == NetError::Reason::file) {
                _part.start_empty();
            }
        } catch (...) {
            last_error = std::current_exception();
            if (!_resumable) {
                _part.start_empty();
            }
        }
    }
    if (_resumable && _options.keep_partial) {
        _part.keep();
    } else {
        _part.remove();
    }
    std::rethrow_exception(last_error);
}

std::string Download::from(const std::string& url) {
    _host = url_host(url);
    _response_start = _part.length();
    // A kept file of the expected size needs no transfer, only its check.
    if (!(_expect.size && _part.length() == *_expect.size)) {
        fetch_rest(url);
    }
    detail::Digests got = _part.finish();
    if (auto error = mismatch(got)) {
        if (_response_start == 0) {
            _part.start_empty();
            throw *error;
        }
        // The pieces came from different sources; perhaps different files.
        // This address alone decides, from the first byte.
        _part.start_empty();
        _response_start = 0;
        fetch_rest(url);
        got = _part.finish();
        if (auto again = mismatch(got)) {
            _part.start_empty();
            throw *again;
        }
    }
    try {
        platform::replace_file(_partial, _dest);
    } catch (const std::system_error& error) {
        _part.start_empty();
        throw NetError(NetError::Reason::file, error.what());
    }
    return url;
}

// Reads the address into the file from where the file stands; when the
// server cannot continue it there, from the first byte. A pause drops the
// connection and, once the player resumes, asks for the rest the same way;
// a file no digest can check starts again instead.
void Download::fetch_rest(const std::string& url) {
    for (;;) {
        wait_for_player();
        try {
            if (!receive(url, _part.length())) {
                receive(url, 0);
            }
            return;
        } catch (const detail::Interrupted&) {
            if (_resumable) {
                _part.flush();
            } else {
                _part.start_empty();
            }
        }
    }
}

// Returns at once unless the player paused; throws NetError cancelled when
// the player cancelled.
void Download::wait_for_player() const {
    if (_options.control && !_options.control->wait_while_paused()) {
        throw NetError(NetError::Reason::cancelled, std::string(CANCELLED_MESSAGE));
    }
}

// One response. False when the server would not continue the file at
// `offset` and nothing of its answer was taken.
bool Download::receive(const std::string& url, std::uint64_t offset) {
    detail::Transfer transfer(url, _options.timeout, _options.redirects);
    transfer.set_receive_buffer(receive_buffer()); // fewer reads on a fast link
    transfer.set_rate_floor(_options.rate_floor);
    if (_options.control) {
        // Only a file a digest checks may be continued after a new limit.
        transfer.set_control(*_options.control, _resumable);
    }
    if (offset > 0) {
        transfer.request_from(offset);
    }
    _total = 0;
    bool started = false;
    try {
        transfer.run([&](std::string_view bytes) {
            if (!started) { // the status is known to be good only now
                begin_body(transfer, offset);
                started = true;
            }
            take(bytes);
        });
    } catch (const RangeNotHonoured&) {
        return false;
    } catch (const NetError& error) {
        if (offset > 0 && !started && error.reason() == NetError::Reason::http_status &&
            transfer.status() == RANGE_NOT_SATISFIABLE) {
            return false;
        }
        throw;
    }
    if (!started) {
        begin_body(transfer, offset); // an empty body
    }
    return true;
}

void Download::begin_body(const detail::Transfer& transfer, std::uint64_t offset) {
    const std::uint64_t announced = transfer.announced_length();
    if (offset > 0 && transfer.status() == PARTIAL_CONTENT) {
        const auto& range = transfer.content_range();
        if (!range || range->first != offset) {
            throw RangeNotHonoured{};
        }
        _total = range->complete.value_or(announced > 0 ? offset + announced : 0);
    } else {
        // The whole body, asked for or not: the file starts again. What it
        // held is dropped only now, when something comes to replace it.
        if (_part.length() > 0) {
            _part.start_empty();
        }
        _response_start = 0;
        _total = announced;
    }
    if (const auto most = limit(); most && _total > *most) {
        refuse_length(_total);
    }
}

void Download::take(std::string_view bytes) {
    if (const auto most = limit(); most && _part.length() + bytes.size() > *most) {
        refuse_length(_part.length() + bytes.size());
    }
    _part.append(bytes);
}

void Download::refuse_length(std::uint64_t length) const {
    if (_expect.size) {
        // Reading stops at the first byte too many, so only an announced
        // length is known exactly.
        const bool announced = length == _total;
        throw NetError(NetError::Reason::size_mismatch,
                       "Size mismatch from " + _host + ": expected " +
                           std::to_string(*_expect.size) + " bytes, got " +
                           (announced ? std::to_string(length) : std::string("more")));
    }
    throw NetError(NetError::Reason::too_large, "The download from " + _host + " is larger than " +
                                                    detail::size_text(*_options.max_size));
}

// The first check that fails, in the order MD5, SHA-256, size; nothing when
// the file is what was expected.
std::optional<NetError> Download::mismatch(const detail::Digests& got) const {
    if (given(_expect.md5) && !text::iequals(got.md5, *_expect.md5)) {
        return NetError(NetError::Reason::md5_mismatch, "MD5 mismatch from " + _host +
                                                            ": expected " + *_expect.md5 +
                                                            ", got " + got.md5);
    }
    if (given(_expect.sha256) && !text::iequals(got.sha256, *_expect.sha256)) {
        return NetError(NetError::Reason::sha256_mismatch, "SHA-256 mismatch from " + _host +
                                                               ": expected " + *_expect.sha256 +
                                                               ", got " + got.sha256);
    }
    if (_expect.size && _part.length() != *_expect.size) {
        return NetError(NetError::Reason::size_mismatch,
                        "Size mismatch from " + _host + ": expected " +
                            std::to_string(*_expect.size) + " bytes, got " +
                            std::to_string(_part.length()));
    }
    return std::nullopt;
}

// libcurl keeps to a speed limit by pausing between reads of its buffer, so
// a buffer larger than a second's worth would overshoot the limit at first.
std::size_t Download::receive_buffer() const {
    const std::uint64_t limit = _options.control ? _options.control->speed_limit() : 0;
    if (limit == 0) {
        return DOWNLOAD_CHUNK_SIZE;
    }
    return static_cast<std::size_t>(
        std::clamp<std::uint64_t>(limit, MIN_LIMITED_BUFFER, DOWNLOAD_CHUNK_SIZE));
}

void Download::report(std::uint64_t length) const {
    if (_options.progress) {
        _options.progress(length, _total, _host);
    }
}

} // namespace

bool DownloadExpectation::has_digest() const {
    return given(md5) || given(sha256);
}

std::string download_file(const UrlList& urls, const fs::path& dest,
                          const DownloadOptions& options) {
    create_parent_folder(dest);
    if (options.partial) {
        create_parent_folder(*options.partial);
    }
    const UrlList list = unique_urls(urls);
    if (list.empty()) {
        throw NetError(NetError::Reason::no_addresses, std::string(ALL_FAILED_MESSAGE));
    }
    Download download(dest, options);
    return download.run(list);
}

std::string download_file(const UrlList& urls, const fs::path& dest,
                          const std::optional<std::string>& expected_md5,
                          const ProgressCb& progress, double timeout) {
    DownloadOptions options;
    options.expect.md5 = expected_md5;
    options.progress = progress;
    options.timeout = timeout;
    return download_file(urls, dest, options);
}

} // namespace brenmoor::net
