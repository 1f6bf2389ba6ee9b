// Address lists: normalising, joining file names to mirror roots, and the
// form in which an address is put on the wire.
#include "shared/net/net.h"
#include "shared/text.h"

#include <algorithm>
#include <unordered_set>

namespace brenmoor::net {
namespace {

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A letter followed by letters, digits, '+', '-' or '.'; an empty scheme fails.
bool is_valid_scheme(std::string_view scheme) {
    if (scheme.empty() || !is_alpha(scheme.front())) {
        return false;
    }
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
    });
}

// The five components of a URI reference (RFC 3986, appendix B); absent and
// empty components differ, as the resolution rules require.
struct UriParts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

UriParts split_uri(std::string_view text) {
    UriParts parts;
    const std::size_t colon = text.find_first_of(":/?#");
    if (colon != std::string_view::npos && text[colon] == ':' &&
        is_valid_scheme(text.substr(0, colon))) {
        parts.scheme = std::string(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const std::size_t end = std::min(text.find_first_of("/?#"), text.size());
        parts.authority = std::string(text.substr(0, end));
        text.remove_prefix(end);
    }
    const std::size_t path_end = std::min(text.find_first_of("?#"), text.size());
    parts.path = std::string(text.substr(0, path_end));
    text.remove_prefix(path_end);
    if (text.starts_with('?')) {
        const std::size_t end = std::min(text.find('#'), text.size());
        // The substring starts after '?', so end - 1 is the query's length: for "?a#b", end is 2
        // and the query is "a".
        parts.query = std::string(text.substr(1, end - 1));
        text.remove_prefix(end);
    }
    if (text.starts_with('#')) {
        parts.fragment = std::string(text.substr(1));
    }
    return parts;
}

// Separators come back only for components that are present, so an empty but present query still
// yields "?".
std::string join_uri(const UriParts& parts) {
    std::string out;
    if (parts.scheme) {
        out += *parts.scheme + ":";
    }
    if (parts.authority) {
        out += "//" + *parts.authority;
    }
    out += parts.path;
    if (parts.query) {
        out += "?" + *parts.query;
    }
    if (parts.fragment) {
        out += "#" + *parts.fragment;
    }
    return out;
}

// RFC 3986, 5.2.4: "." and ".." segments folded away.
std::string remove_dot_segments(std::string_view input) {
    // Example: "/a/b/../c/./d" gives "/a" and then "/a/b". "/../" drops "/b", then "/c" is
    // appended, "/./" shrinks to "/", and "/d" is appended, for "/a/c/d".
    std::string output;
    const auto drop_last_segment = [&output] {
        const std::size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        // Leading "../" and "./" occur only at the start of relative paths and are simply
        // discarded.
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            drop_last_segment();
        } else if (input == "/..") {
            input = "/";
            drop_last_segment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1, so a leading slash moves to the output together with its
            // segment.
            const std::size_t next = std::min(input.find('/', 1), input.size());
            output.append(input.substr(0, next));
            input.remove_prefix(next);
        }
    }
    return output;
}

// RFC 3986, 5.2.3.
std::string merge_paths(const UriParts& base, std::string_view reference_path) {
    if (base.authority && base.path.empty()) {
        return "/" + std::string(reference_path);
    }
    const std::size_t slash = base.path.rfind('/');
    // Keeps the base path through its last slash: "/a/b" with "c" gives "/a/c". With no slash,
    // only the reference path is left.
    const std::string folder = slash == std::string::npos ? "" : base.path.substr(0, slash + 1);
    return folder + std::string(reference_path);
}

// Characters an address may carry as they are: unreserved and reserved ones.
bool is_url_safe(char c) {
    // '%' is not listed: encode_request_url keeps it only where it starts a valid escape.
    static constexpr std::string_view OTHERS = "-._~:/?#[]@!$&'()*+,;=";
    return is_alpha(c) || is_digit(c) || OTHERS.find(c) != std::string_view::npos;
}

} // namespace

// Keeps the first copy of each trimmed address in input order and drops blank ones. The comparison
// is exact and case-sensitive. The set holds views into `urls`, which lives through the loop.
UrlList unique_urls(const UrlList& urls) {
    UrlList result;
    std::unordered_set<std::string_view> seen;
    result.reserve(urls.size());
    for (const auto& url : urls) {
        const std::string_view trimmed = text::trim(url);
        if (!trimmed.empty() && seen.insert(trimmed).second) {
            result.emplace_back(trimmed);
        }
    }
    return result;
}

std::string resolve_url(std::string_view base_text, std::string_view reference_text) {
    const UriParts base = split_uri(base_text);
    const UriParts reference = split_uri(reference_text);
    UriParts target;
    // The base's fragment is never carried over: the target takes the reference's fragment, or
    // none.
    if (reference.scheme) {
        target = reference;
        target.path = remove_dot_segments(reference.path);
    } else {
        if (reference.authority) {
            target.authority = reference.authority;
            target.path = remove_dot_segments(reference.path);
            target.query = reference.query;
        } else {
            if (reference.path.empty()) {
                target.path = base.path;
                target.query = reference.query ? reference.query : base.query;
            } else {
                target.path = remove_dot_segments(reference.path.starts_with('/')
                                                      ? reference.path
                                                      : merge_paths(base, reference.path));
                target.query = reference.query;
            }
            target.authority = base.authority;
        }
        target.scheme = base.scheme;
    }
    target.fragment = reference.fragment;
    return join_uri(target);
}

UrlList expand_file_urls(std::string_view filename, const UrlList& file_urls,
                         const UrlList& mirrors) {
    UrlList urls = file_urls;
    for (const auto& mirror : mirrors) {
        std::string root(text::trim(mirror));
        if (root.empty()) {
            continue;
        }
        if (!root.ends_with('/')) {
            root += '/';
        }
        // A filename starting with '/' or holding a scheme still overrides the root, following the
        // resolution rules.
        urls.push_back(resolve_url(root, filename));
    }
    return unique_urls(urls);
}

bool is_web_address(std::string_view address) {
    // Only the text before the first colon is compared, case-insensitively; nothing after it is
    // checked.
    const auto colon = address.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view scheme = address.substr(0, colon);
    return text::iequals(scheme, "http") || text::iequals(scheme, "https");
}

std::string encode_request_url(std::string_view url) {
    UriParts parts = split_uri(url);
    // Only what follows the host is encoded: a host is a name (IDN handled
    // by the HTTP client) or an address, never a percent-encoded path.
    std::string head;
    if (parts.scheme) {
        head += *parts.scheme + ":";
    }
    if (parts.authority) {
        head += "//" + *parts.authority;
    }
    // The head is rebuilt from the parts split_uri took verbatim, so its length equals the
    // prefix's length in `url`. The min guards the substring.
    const std::string_view tail = url.substr(std::min(head.size(), url.size()));

    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out = head;
    out.reserve(url.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        // Existing escapes are left intact, so encoding an already encoded address changes
        // nothing.
        const bool escape_start =
            c == '%' && i + 2 < tail.size() && is_hex(tail[i + 1]) && is_hex(tail[i + 2]);
        if (is_url_safe(c) || escape_start) {
            out += c;
        } else {
            // Each byte of a multibyte character is escaped separately: a space gives "%20", and
            // UTF-8 0xC3 0xA9 gives "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 0x0F];
        }
    }
    return out;
}

std::string url_file_name(std::string_view url) {
    const std::string path = split_uri(text::trim(url)).path;
    return path.substr(path.rfind('/') + 1); // npos + 1 is 0: the whole path
}

std::string url_host(std::string_view url) {
    const UriParts parts = split_uri(url);
    if (!parts.authority) {
        return {};
    }
    const std::string& authority = *parts.authority;
    const std::size_t at = authority.rfind('@');
    return at == std::string::npos ? authority : authority.substr(at + 1);
}

} // namespace brenmoor::net
