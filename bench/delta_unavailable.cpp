// Builds without the launcher have no update by chunks to measure.
#include "bench/delta.h"

#include <cstdio>

namespace brenmoor::bench {

int run_chunk_store(const std::vector<std::string>&) {
    std::fputs("brenmoor-bench: built without the launcher; no update by chunks\n", stderr);
    return 2;
}

int run_delta(const std::vector<std::string>& args) {
    return run_chunk_store(args);
}

} // namespace brenmoor::bench
