// release.json and freshness.json as a server sends them (a NUL byte
// separates the two): read, written back and read again.
#include "fuzz/fuzz_input.h"
#include "shared/release/release.h"

using namespace brenmoor;

namespace {

// Each document a reader accepts is one its writer gives back in a form the
// reader takes as the same: what the publisher signs is what the launcher
// reads.
void round_trip_manifest(std::string_view bytes) {
    release::Manifest manifest;
    try {
        manifest = release::parse_manifest(bytes);
    } catch (const release::ReleaseError&) {
        return;
    }
    fuzz::require(release::parse_manifest(release::manifest_bytes(manifest)) == manifest);
    // No note without a signature ever keeps a release alive.
    const release::SignedText unsigned_note{std::string(bytes), ""};
    fuzz::require(!release::freshness_matches(manifest, bytes, unsigned_note, {}));
}

void round_trip_freshness(std::string_view bytes) {
    release::Freshness note;
    try {
        note = release::parse_freshness(bytes);
    } catch (const release::ReleaseError&) {
        return;
    }
    fuzz::require(release::parse_freshness(release::freshness_bytes(note)) == note);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const std::size_t split = text.find('\0');
    round_trip_manifest(text.substr(0, split));
    if (split != std::string_view::npos) {
        round_trip_freshness(text.substr(split + 1));
    }
    return 0;
}
