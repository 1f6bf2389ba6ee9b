#pragma once

#include <string>
#include <vector>

namespace brenmoor::bench {

// extract ZIP GAME_ROOT DESTINATION [WORKERS]: unpacks the archive once, as
// the update run does (WORKERS threads; by default one per core), and prints
// how many files were written.
int run_extract(const std::vector<std::string>& args);

} // namespace brenmoor::bench
