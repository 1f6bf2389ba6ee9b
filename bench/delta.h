#pragma once

#include <string>
#include <vector>

namespace brenmoor::bench {

// chunk-store ZIP PUBLIC_FOLDER: the ZIP archive's chunk store written into
// PUBLIC_FOLDER as a publish run writes it; prints the index's size and
// SHA-256.
int run_chunk_store(const std::vector<std::string>& args);

// delta [--authority CA_PEM] GAME_ROOT DESTINATION INDEX_SIZE INDEX_SHA256
// URL...: brings the installed archive up to date by chunks from the stores
// at the addresses, trusting the authority's certificates over HTTPS.
int run_delta(const std::vector<std::string>& args);

} // namespace brenmoor::bench
