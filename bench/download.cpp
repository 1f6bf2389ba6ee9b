// brenmoor-bench download: one verified download, as the update run makes it.
#include "bench/download.h"

#include "shared/net/net.h"
#include "shared/platform/encoding.h"

#include <cstdio>
#include <optional>

namespace brenmoor::bench {

int run_download(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() > 3) {
        std::fputs("usage: brenmoor-bench download URL DEST [MD5]\n", stderr);
        return 2;
    }
    const std::optional<std::string> md5 =
        args.size() == 3 ? std::optional<std::string>(args[2]) : std::nullopt;
    const std::string used = net::download_file({args[0]}, platform::path_from_utf8(args[1]), md5);
    std::printf("%s -> %s\n", used.c_str(), args[1].c_str());
    return 0;
}

} // namespace brenmoor::bench
