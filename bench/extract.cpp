// brenmoor-bench extract: one extract_archive call, timed from outside.
#include "bench/extract.h"

#include "shared/game/extract.h"
#include "shared/platform/encoding.h"

#include <cstdio>
#include <string>

namespace brenmoor::bench {

// Takes three or four arguments. The optional WORKERS goes through std::stoul and replaces the
// default worker count, and a non-number throws, which main reports as exit 1.
int run_extract(const std::vector<std::string>& args) {
    if (args.size() != 3 && args.size() != 4) {
        std::fputs("usage: brenmoor-bench extract ZIP GAME_ROOT DESTINATION [WORKERS]\n", stderr);
        return 2;
    }
    game::ExtractOptions options;
    if (args.size() == 4) {
        options.workers = static_cast<unsigned>(std::stoul(args[3]));
    }
    // DESTINATION is passed on as the UTF-8 string itself, not as a path.
    const auto written = game::extract_archive(
        platform::path_from_utf8(args[0]), platform::path_from_utf8(args[1]), args[2], {}, options);
    std::printf("%zu files written\n", written.size());
    return 0;
}

} // namespace brenmoor::bench
