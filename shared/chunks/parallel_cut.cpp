// Cutting one stream on every core.
//
// A cut depends only on where the previous chunk ended and on the bytes, so
// a run of cuts started anywhere agrees with the true one from the first cut
// point the two share. Each segment of a block is cut from its own start on
// its own thread; the join then walks the segments in order, stepping the
// true cuts forward one by one until they meet a cut of the segment's run
// and taking the rest of that run as it is. Bytes where runs never meet
// (long stretches that are all alike, cut at MAX_CHUNK from wherever they
// start) are cut one by one by the join, so the result is always exactly
// the sequential cut.
#include "shared/chunks/chunks.h"
#include "shared/hashing.h"
#include "shared/threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace brenmoor::chunks {
std::vector<std::size_t> cut_ends(std::span<const unsigned char> data, bool at_end, unsigned jobs,
                                  std::size_t segment) {
    const std::size_t size = data.size();
    // A cut needs MAX_CHUNK bytes after its start unless the stream ends
    // within them.
    const auto can_cut = [&](std::size_t at) {
        return at < size && (at_end || size - at >= MAX_CHUNK);
    };
    const auto next_cut = [&](std::size_t at) { return at + cut_point(data.subspan(at)); };

    segment = std::max<std::size_t>(segment, 1);
    const std::size_t segments = size / segment + (size % segment != 0 ? 1 : 0);
    std::vector<std::size_t> ends;
    if (jobs <= 1 || segments <= 1) {
        for (std::size_t at = 0; can_cut(at);) {
            at = next_cut(at);
            ends.push_back(at);
        }
        return ends;
    }

    // runs[k]: segment k's start, then the cuts of a run from there up to
    // the first at or past the segment's end.
    std::vector<std::vector<std::size_t>> runs(segments);
    std::atomic<std::size_t> next{0};
    run_on_threads(std::min<std::size_t>(jobs, segments), [&] {
        for (std::size_t k = next++; k < segments; k = next++) {
            std::size_t at = k * segment;
            const std::size_t end = std::min(size, at + segment);
            std::vector<std::size_t>& run = runs[k];
            run.reserve(segment / AVERAGE_CHUNK + 2);
            run.push_back(at);
            while (at < end && can_cut(at)) {
                at = next_cut(at);
                run.push_back(at);
            }
        }
    });

    // The true cuts so far end at `at`, at or past the start of the segment
    // being joined (or where no further cut can be made).
    std::size_t at = 0;
    for (const std::vector<std::size_t>& run : runs) {
        auto shared = std::lower_bound(run.begin(), run.end(), at);
        while (shared != run.end()) {
            if (*shared == at) {
                ends.insert(ends.end(), shared + 1, run.end());
                at = run.back();
                break;
            }
            if (!can_cut(at)) {
                return ends;
            }
            at = next_cut(at);
            ends.push_back(at);
            shared = std::lower_bound(shared, run.end(), at);
        }
    }
    // Past the last run: either the end, or bytes no run reached because
    // every run stopped where cutting needs more bytes.
    while (can_cut(at)) {
        at = next_cut(at);
        ends.push_back(at);
    }
    return ends;
}

ParallelChunker::ParallelChunker(unsigned jobs, StoreCb store, bool whole_digest,
                                 std::size_t segment)
    : _jobs(std::max(1u, jobs)), _store(std::move(store)),
      _segment(std::max<std::size_t>(1, segment)) {
    // A block, and what is left of the one before: never more than this.
    _buffer.resize(_jobs * SEGMENTS_PER_JOB * _segment + MAX_CHUNK);
    if (whole_digest) {
        _whole = std::make_unique<hashing::Sha256>();
    }
}

ParallelChunker::~ParallelChunker() = default;

void ParallelChunker::write(std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const std::size_t take = std::min(bytes.size(), _buffer.size() - _filled);
        std::memcpy(_buffer.data() + _filled, bytes.data(), take);
        _filled += take;
        bytes = bytes.subspan(take);
        if (_filled == _buffer.size()) {
            _process(false);
        }
    }
}

ParallelChunker::Result ParallelChunker::finish() {
    _process(true);
    Result result;
    result.chunks = std::move(_chunks);
    _chunks.clear();
    if (_whole) {
        result.sha256 = *digest_from_hex(_whole->hex_digest());
        _whole = std::make_unique<hashing::Sha256>();
    }
    return result;
}

void ParallelChunker::_process(bool at_end) {
    const std::span<const unsigned char> data(_buffer.data(), _filled);
    const std::vector<std::size_t> ends = cut_ends(data, at_end, _jobs, _segment);
    const std::size_t used = ends.empty() ? 0 : ends.back();
    const std::size_t first = _chunks.size();
    _chunks.resize(first + ends.size());

    // Task 0 feeds the whole stream's digest (in stream order: blocks are
    // processed one after another), the others describe and store a chunk
    // each, on whichever thread is free.
    const std::size_t tasks = ends.size() + 1;
    std::atomic<std::size_t> next{_whole ? 0u : 1u};
    run_on_threads(static_cast<unsigned>(std::min<std::size_t>(_jobs, tasks)), [&] {
        for (std::size_t task = next++; task < tasks; task = next++) {
            if (task == 0) {
                _whole->update(data.data(), used);
                continue;
            }
            const std::size_t index = task - 1;
            const std::size_t start = index == 0 ? 0 : ends[index - 1];
            const std::span<const unsigned char> bytes = data.subspan(start, ends[index] - start);
            ChunkRef& chunk = _chunks[first + index];
            chunk = describe_chunk(bytes);
            if (_store) {
                chunk.stored_size = _store(chunk, bytes);
            }
        }
    });

    std::memmove(_buffer.data(), _buffer.data() + used, _filled - used);
    _filled -= used;
}

} // namespace brenmoor::chunks
