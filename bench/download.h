#pragma once

#include <string>
#include <vector>

namespace brenmoor::bench {

// download URL DEST [MD5]: net::download_file once, with the default time-out.
int run_download(const std::vector<std::string>& args);

} // namespace brenmoor::bench
