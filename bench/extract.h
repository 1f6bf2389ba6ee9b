#pragma once

#include <string>
#include <vector>

namespace brenmoor::bench {

// extract ZIP GAME_ROOT DESTINATION: unpacks the archive once, as the update
// run does, and prints how many files were written.
int run_extract(const std::vector<std::string>& args);

} // namespace brenmoor::bench
