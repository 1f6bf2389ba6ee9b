#pragma once

// A chunk store for a test site, written the way the publisher writes one:
// every file cut into chunks, each chunk and each group list stored once as
// a blob named by its digest, and the archive's index stored as a blob too.
// Tests then spoil or remove one blob or another.
#include "shared/release/release.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace brenmoor::testing {

struct WrittenStore {
    release::SignedFile index;       // as the release lists it
    std::string index_path;          // the index blob, relative to the site
    std::vector<std::string> chunks; // every chunk blob the archive uses, in file order
    std::vector<std::string> lists;  // every group list blob
};

// Writes the store of an archive holding `files` (name, content) into
// `folder`, leaving blobs already there as they are.
WrittenStore write_chunk_store(const std::filesystem::path& folder,
                               const std::vector<std::pair<std::string, std::string>>& files);

} // namespace brenmoor::testing
