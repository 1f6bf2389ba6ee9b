// Address lists as a configuration gives them: the first line is a file
// name, lines starting with "m " are mirror roots, the others the file's own
// addresses. Every address built is also encoded and taken apart.
#include "fuzz/fuzz_input.h"
#include "shared/net/net.h"

#include <algorithm>
#include <string>
#include <string_view>

using namespace brenmoor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> lines = fuzz::split(fuzz::as_text(data, size), '\n');
    net::UrlList own;
    net::UrlList mirrors;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].starts_with("m ")) {
            mirrors.emplace_back(lines[i].substr(2));
        } else {
            own.emplace_back(lines[i]);
        }
    }
    const net::UrlList expanded = net::expand_file_urls(lines.front(), own, mirrors);
    fuzz::require(expanded == net::unique_urls(expanded));
    for (const std::string& url : expanded) {
        const std::string wire = net::encode_request_url(url);
        // Nothing a URL cannot carry is left for the wire after the host
        // (which is left for libcurl to read, international names included).
        std::size_t host = wire.find("://");
        host = host != std::string::npos ? host + 3 : wire.starts_with("//") ? 2 : host;
        const std::size_t path =
            host == std::string::npos ? 0 : std::min(wire.find_first_of("/?#", host), wire.size());
        for (const char c : std::string_view(wire).substr(path)) {
            fuzz::require(static_cast<unsigned char>(c) > 0x20 &&
                          static_cast<unsigned char>(c) < 0x7F);
        }
        (void)net::url_host(url);
        (void)net::url_file_name(url);
    }
    if (lines.size() >= 2) {
        (void)net::resolve_url(lines[0], lines[1]);
    }
    return 0;
}
