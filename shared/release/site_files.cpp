// Where the files of a site beside its documents and archives are listed in
// the signed release.
#include "shared/release/site_files.h"

#include "shared/text.h"

#include <algorithm>

namespace brenmoor::release {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The text with each %XX escape replaced by its byte; a "%" that starts no
// escape stays as it is, as the request encoder leaves it.
std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

bool is_site_file_name(std::string_view path) {
    if (path.empty() || path.find('\\') != std::string_view::npos ||
        text::has_control_character(path)) {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

std::optional<std::string> site_file_name(std::string_view url,
                                          const std::vector<std::string>& site_roots) {
    const std::string_view address = text::trim(url);
    for (const std::string& entry : site_roots) {
        std::string_view root = text::trim(entry);
        while (!root.empty() && root.back() == '/') {
            root.remove_suffix(1);
        }
        if (root.empty() || address.size() <= root.size() + 1 || !address.starts_with(root) ||
            address[root.size()] != '/') {
            continue;
        }
        std::string_view rest = address.substr(root.size() + 1);
        rest = rest.substr(0, std::min(rest.find_first_of("?#"), rest.size()));
        std::string name = percent_decoded(rest);
        if (!is_site_file_name(name)) {
            return std::nullopt;
        }
        return name;
    }
    return std::nullopt;
}

} // namespace brenmoor::release
