// request_text and request_bytes: small resources fetched into memory.
#include "shared/net/net.h"
#include "shared/net/transfer.h"
#include "shared/text.h"

#include <algorithm>

namespace brenmoor::net {
namespace {

// The raw body and the response's Content-Type, kept together so decode_text can choose the
// charset after the transfer.
struct Body {
    std::string bytes;
    std::string content_type;
};

// One request on the calling thread. With a pool, the transfer reuses the pool's connections and,
// when the pool carries an authority, trusts that certificate authority for this transfer.
Body fetch_body(const std::string& url, double timeout, Redirects redirects,
                std::uint64_t max_bytes, std::chrono::milliseconds deadline,
                const ConnectionPool* connections = nullptr) {
    detail::Transfer transfer(url, timeout, redirects);
    if (connections != nullptr) {
        transfer.use_connections(*connections);
        if (!connections->trusted_authority().empty()) {
            transfer.trust_certificate_authority(connections->trusted_authority());
        }
    }
    transfer.set_deadline(deadline);
    // At least one byte: a limit of 0 would be none.
    transfer.limit_body(std::clamp<std::uint64_t>(max_bytes, 1, MAX_RESPONSE_BYTES));
    Body body;
    transfer.run([&body](std::string_view piece) { body.bytes.append(piece); });
    body.content_type = transfer.content_type();
    return body;
}

// The charset parameter of a Content-Type header, lower case, or "".
std::string charset_of(std::string_view content_type) {
    const std::string lower = text::to_lower(content_type);
    // Example: "text/html; Charset=\"ISO-8859-1\"; x=1" is lower-cased and read past the 8
    // characters of "charset=". It is then cut at ';', trimmed and unquoted, which gives
    // iso-8859-1.
    std::size_t pos = lower.find("charset=");
    if (pos == std::string::npos) {
        return {};
    }
    std::string_view value = std::string_view(lower).substr(pos + 8);
    value = value.substr(0, value.find(';'));
    value = text::trim(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

// Each Latin-1 byte is its own code point, so bytes below 0x80 stay and the rest become two UTF-8
// bytes. For 0xE9, 0xC0|3 gives 0xC3 and 0x80|0x29 gives 0xA9.
std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

// The documents the publisher serves are UTF-8, declared or not; only a body
// that says it is ISO-8859-1 is converted.
std::string decode_text(std::string bytes, std::string_view content_type) {
    const std::string charset = charset_of(content_type);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1") {
        return latin1_to_utf8(bytes);
    }
    return bytes;
}

// The last argument handed to first_success. These requests write nothing outside the returned
// body, so there is nothing to do.
void nothing_to_clean() {
}

} // namespace

TextResponse request_text(const UrlList& urls, double timeout, Redirects redirects,
                          std::chrono::milliseconds deadline) {
    // request_text passes no pool and always the full MAX_RESPONSE_BYTES limit.
    return detail::first_success(
        urls, NO_URLS_MESSAGE,
        [timeout, redirects, deadline](const std::string& url) {
            Body body = fetch_body(url, timeout, redirects, MAX_RESPONSE_BYTES, deadline);
            return TextResponse{decode_text(std::move(body.bytes), body.content_type), url};
        },
        nothing_to_clean);
}

BytesResponse request_bytes(const UrlList& urls, double timeout, Redirects redirects,
                            std::uint64_t max_bytes, std::chrono::milliseconds deadline,
                            ConnectionPool* connections) {
    // The pool pointer is captured, so the pool must outlive the call. fetch_body clamps max_bytes
    // to 1..MAX_RESPONSE_BYTES, so a max_bytes of 0 still allows a single byte.
    return detail::first_success(
        urls, NO_URLS_MESSAGE,
        [timeout, redirects, max_bytes, deadline, connections](const std::string& url) {
            return BytesResponse{
                fetch_body(url, timeout, redirects, max_bytes, deadline, connections).bytes, url};
        },
        nothing_to_clean);
}

} // namespace brenmoor::net
