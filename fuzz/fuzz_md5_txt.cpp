// md5.txt as a server sends it: read, looked up and written back.
#include "fuzz/fuzz_input.h"
#include "shared/hashing.h"
#include "shared/text.h"

#include <ctime>

using namespace brenmoor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const hashing::HashList hashes = hashing::parse_md5_txt(fuzz::as_text(data, size));
    for (const auto& [name, entry] : hashes.items()) {
        const auto md5 = hashing::lookup_md5(hashes, name);
        // A name found at all gives its own entry's digest, trimmed and lower case.
        fuzz::require(!md5 || *md5 == text::to_lower(text::trim(entry.md5)));
        (void)hashing::lookup_md5(hashes, text::to_lower(name));
    }
    std::tm stamp{};
    stamp.tm_year = 126;
    stamp.tm_mday = 1;
    (void)hashing::build_md5_txt(hashes, stamp);
    return 0;
}
