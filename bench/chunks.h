#pragma once

#include <string>
#include <vector>

namespace brenmoor::bench {

// chunk ZIP STORE_FOLDER [JOBS]: cuts every entry of the archive into the
// chunk store under STORE_FOLDER once, as publishing does, and prints what
// it stored.
int run_chunk(const std::vector<std::string>& args);

} // namespace brenmoor::bench
