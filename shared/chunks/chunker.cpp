// Content-defined cutting: FastCDC's gear hash with normalised chunking.
//
// The hash rolls over the last 64 bytes (each step shifts it one bit left and
// adds the byte's table value), so a cut depends only on the bytes just before
// it: an insertion or deletion moves the cuts around it and no others. The
// first MIN_CHUNK bytes of a chunk are skipped unhashed. Until AVERAGE_CHUNK a
// stricter mask (NORMALISATION_BITS more) makes a cut rarer and after it a
// looser one makes it likelier, which keeps most chunks near the average size
// instead of spreading them out towards MIN_CHUNK and MAX_CHUNK. One bit
// rather than FastCDC's usual two: the stricter the normalisation, the more
// chunks an edit takes to fall back into step with the old cuts.
#include "shared/chunks/chunks.h"

#include <algorithm>
#include <bit>

namespace brenmoor::chunks {
namespace {

constexpr unsigned AVERAGE_BITS = std::countr_zero(AVERAGE_CHUNK);
static_assert(std::has_single_bit(AVERAGE_CHUNK) && MIN_CHUNK < AVERAGE_CHUNK &&
              AVERAGE_CHUNK < MAX_CHUNK && MAX_CHUNK <= UINT32_MAX);

// The mask over the hash's top bits: those depend on the most bytes.
constexpr std::uint64_t top_bits(unsigned bits) {
    return ~std::uint64_t{0} << (64 - bits);
}
constexpr std::uint64_t MASK_BEFORE_AVERAGE = top_bits(AVERAGE_BITS + NORMALISATION_BITS);
constexpr std::uint64_t MASK_AFTER_AVERAGE = top_bits(AVERAGE_BITS - NORMALISATION_BITS);

// splitmix64 from a fixed seed: the table is part of the format, computed at
// compile time so no one can edit it by accident.
constexpr std::array<std::uint64_t, 256> make_gear_table() {
    std::array<std::uint64_t, 256> table{};
    std::uint64_t state = GEAR_SEED;
    for (std::uint64_t& value : table) {
        state += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        value = z ^ (z >> 31);
    }
    return table;
}
constexpr std::array<std::uint64_t, 256> GEAR = make_gear_table();

} // namespace

std::size_t cut_point(std::span<const unsigned char> data) {
    const std::size_t size = data.size();
    if (size <= MIN_CHUNK) {
        return size;
    }
    const std::size_t normal = std::min(size, AVERAGE_CHUNK);
    const std::size_t end = std::min(size, MAX_CHUNK);
    const unsigned char* bytes = data.data();
    std::uint64_t hash = 0;
    std::size_t i = MIN_CHUNK;
    for (; i < normal; ++i) {
        hash = (hash << 1) + GEAR[bytes[i]];
        if ((hash & MASK_BEFORE_AVERAGE) == 0) {
            return i + 1;
        }
    }
    for (; i < end; ++i) {
        hash = (hash << 1) + GEAR[bytes[i]];
        if ((hash & MASK_AFTER_AVERAGE) == 0) {
            return i + 1;
        }
    }
    return end;
}

std::vector<std::size_t> chunk_sizes(std::span<const unsigned char> data) {
    std::vector<std::size_t> sizes;
    while (!data.empty()) {
        const std::size_t cut = cut_point(data);
        sizes.push_back(cut);
        data = data.subspan(cut);
    }
    return sizes;
}

ChunkStream::ChunkStream(ChunkCb on_chunk) : _on_chunk(std::move(on_chunk)) {
    _buffer.reserve(2 * MAX_CHUNK);
}

void ChunkStream::write(std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        // Room for two chunks at most: cut as soon as one whole chunk's worth
        // is buffered, then move the rest to the front.
        const std::size_t room = 2 * MAX_CHUNK - _buffer.size();
        const std::size_t take = std::min(room, bytes.size());
        _buffer.insert(_buffer.end(), bytes.begin(), bytes.begin() + take);
        bytes = bytes.subspan(take);
        _cut(false);
    }
}

void ChunkStream::finish() {
    _cut(true);
    _buffer.clear();
    _start = 0;
}

void ChunkStream::_cut(bool at_end) {
    while (_buffer.size() - _start >= (at_end ? 1 : MAX_CHUNK)) {
        const std::span<const unsigned char> rest(_buffer.data() + _start, _buffer.size() - _start);
        const std::size_t cut = cut_point(rest);
        _on_chunk(rest.first(cut));
        _start += cut;
    }
    _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(_start));
    _start = 0;
}

} // namespace brenmoor::chunks
