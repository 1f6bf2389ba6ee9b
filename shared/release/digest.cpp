// The sizes and SHA-256 digests a release lists.
#include "shared/hashing.h"
#include "shared/release/release.h"

namespace brenmoor::release {

// The hexadecimal text of the SHA-256 of the bytes, in the form the manifest lists.
std::string sha256_hex(std::string_view bytes) {
    hashing::Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return digest.hex_digest();
}

SignedFile describe_bytes(std::string_view bytes) {
    return SignedFile{bytes.size(), sha256_hex(bytes)};
}

// A single hash_file call fills the digest and gives the size, so both fields come from the same
// pass over the file.
SignedFile describe_file(const std::filesystem::path& path) {
    hashing::Sha256 digest;
    SignedFile file;
    file.size = hashing::hash_file(path, {&digest});
    file.sha256 = digest.hex_digest();
    return file;
}

} // namespace brenmoor::release
