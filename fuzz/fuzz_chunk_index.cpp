// A chunk index as a mirror sends it; the same bytes are also read as the
// list of each group the index names, the other document a mirror sends.
#include "fuzz/fuzz_input.h"
#include "shared/chunks/chunks.h"

using namespace brenmoor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    chunks::ChunkIndex index;
    try {
        index = chunks::parse_index(bytes);
    } catch (const chunks::ChunkError&) {
        return 0;
    }
    // One index has one byte string: what is read is written back as it was.
    fuzz::require(chunks::index_bytes(index) == bytes);
    for (const chunks::IndexEntry& entry : index.entries) {
        for (const chunks::ChunkGroup& group : entry.groups) {
            try {
                const std::vector<chunks::ChunkRef> listed = chunks::parse_chunk_list(bytes, group);
                fuzz::require(listed.size() == group.count);
            } catch (const chunks::ChunkError&) {
            }
        }
    }
    return 0;
}
