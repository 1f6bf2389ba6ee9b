// Builds without the launcher (or on Windows) have no start-up benchmark.
#include "bench/startup.h"

#include <cstdio>

namespace brenmoor::bench {

int run_startup(const std::vector<std::string>&, const char*) {
    std::fputs("brenmoor-bench: built without the launcher; no start-up benchmark\n", stderr);
    return 2;
}

int run_startup_child(const std::vector<std::string>& args) {
    return run_startup(args, nullptr);
}

} // namespace brenmoor::bench
