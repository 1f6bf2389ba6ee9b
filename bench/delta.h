#pragma once

#include <string>
#include <vector>

namespace brenmoor::bench {

// chunk-store FILE ENTRY_NAME PUBLIC_FOLDER: the chunk store of an archive
// whose one entry holds FILE, written into PUBLIC_FOLDER as a release would
// list it; prints the index's size and SHA-256.
int run_chunk_store(const std::vector<std::string>& args);

// delta GAME_ROOT DESTINATION INDEX_SIZE INDEX_SHA256 URL...: brings the
// installed archive up to date by chunks from the stores at the addresses.
int run_delta(const std::vector<std::string>& args);

} // namespace brenmoor::bench
