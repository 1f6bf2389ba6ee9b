// brenmoor-bench download: one verified download, as the update run makes it,
// optionally with further addresses to fall back on.
#include "bench/download.h"

#include "shared/net/net.h"
#include "shared/platform/encoding.h"

#include <cstdio>
#include <optional>
#include <string_view>

namespace brenmoor::bench {

int run_download(const std::vector<std::string>& args) {
    net::UrlList next;
    std::optional<std::string> sha256;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--next" && i + 1 < args.size()) {
            next.push_back(args[++i]);
        } else if (args[i] == "--sha256" && i + 1 < args.size()) {
            sha256 = args[++i]; // as a launcher with trusted keys checks beside the MD5
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() < 2 || positional.size() > 3) {
        std::fputs("usage: brenmoor-bench download URL DEST [MD5] [--sha256 HEX] [--next URL]...\n",
                   stderr);
        return 2;
    }
    net::UrlList urls = {positional[0]};
    urls.insert(urls.end(), next.begin(), next.end());
    net::DownloadOptions options;
    if (positional.size() == 3) {
        options.expect.md5 = positional[2];
    }
    options.expect.sha256 = sha256;
    const std::string used =
        net::download_file(urls, platform::path_from_utf8(positional[1]), options);
    std::printf("%s -> %s\n", used.c_str(), positional[1].c_str());
    return 0;
}

} // namespace brenmoor::bench
