#pragma once

// Bodies and their digests for the download tests.
#include "shared/hashing.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace brenmoor::net::test_bytes {

inline std::string md5_of(std::string_view bytes) {
    hashing::Md5 md5;
    md5.update(bytes.data(), bytes.size());
    return md5.hex_digest();
}

inline std::string sha256_of(std::string_view bytes) {
    hashing::Sha256 sha256;
    sha256.update(bytes.data(), bytes.size());
    return sha256.hex_digest();
}

// Bytes that differ from position to position, so a misplaced piece shows.
// A different `seed` gives a different body of the same length.
inline std::string patterned(std::size_t size, unsigned seed = 0) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
    }
    return bytes;
}

} // namespace brenmoor::net::test_bytes
