// Updating by chunks, last step: each changed file put together beside the
// old one from the player's chunks and the fetched ones, checked whole, and
// put in place.
#include "launcher/core/delta_update.h"
#include "shared/hashing.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"

#include <fstream>
#include <map>
#include <memory>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;

// Reads pieces for the file being put together; each source is opened once.
class PieceReader {
public:
    // Holds references to the plan and store, which must outlive it, and keeps one input stream
    // per source index.
    PieceReader(const DeltaPlan& plan, const ChunkStore& store) : _plan(plan), _store(store) {}

    // Store pieces come from kept chunk files. Others are cut from their source at the piece's
    // offset; a short or failed read, as when a file shrank below offset plus size, means the
    // source changed.
    std::string read(const Piece& piece) {
        if (piece.source == FROM_STORE) {
            return read_kept(piece.chunk);
        }
        std::ifstream& in = source(piece.source);
        std::string bytes(piece.chunk.size, '\0');
        in.seekg(static_cast<std::streamoff>(piece.offset));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
            throw DeltaUnavailable(platform::path_to_utf8(_plan.sources[piece.source].filename()) +
                                   " changed while it was being updated");
        }
        return bytes;
    }

private:
    // Any read failure becomes empty bytes, so a missing file and a short one both end in the size
    // check.
    std::string read_kept(const chunks::ChunkRef& chunk) {
        std::string bytes;
        try {
            bytes = platform::read_whole_file(kept_chunk_path(_store, chunk.digest));
        } catch (const std::exception&) {
            bytes.clear();
        }
        if (bytes.size() != chunk.size) {
            throw DeltaUnavailable("the downloaded piece " + chunks::to_hex(chunk.digest) +
                                   " is missing");
        }
        return bytes;
    }

    // Opened on first use; a stream that failed to open is caught by the stream check in read.
    std::ifstream& source(std::uint32_t index) {
        auto found = _open.find(index);
        if (found == _open.end()) {
            auto stream = std::make_unique<std::ifstream>(_plan.sources[index], std::ios::binary);
            found = _open.emplace(index, std::move(stream)).first;
        }
        return *found->second;
    }

    const DeltaPlan& _plan;
    const ChunkStore& _store;
    std::map<std::uint32_t, std::unique_ptr<std::ifstream>> _open;
};

// The bytes later files take from the old content of `target` are kept like
// fetched chunks before it is replaced, so those files still find them.
void keep_what_later_files_read(DeltaPlan& plan, std::size_t replaced, const ChunkStore& store) {
    // Finds which source index, if any, is the file about to be replaced; when none is, no piece
    // reads its old bytes and nothing needs keeping.
    const fs::path& target = plan.files[replaced].target;
    std::uint32_t source = 0;
    while (source < plan.sources.size() && plan.sources[source] != target) {
        ++source;
    }
    if (source == plan.sources.size()) {
        return;
    }
    PieceReader reader(plan, store);
    // Only later files matter, since earlier ones are already written. Each digest is copied once
    // and added to plan.missing, and every piece reading it is switched to the store.
    for (std::size_t later = replaced + 1; later < plan.files.size(); ++later) {
        for (Piece& piece : plan.files[later].pieces) {
            if (piece.source != source) {
                continue;
            }
            const fs::path kept = kept_chunk_path(store, piece.chunk.digest);
            std::error_code error;
            if (!fs::exists(kept, error)) {
                fs::create_directories(store.kept);
                platform::ReplacementFile file(kept);
                file.write(reader.read(piece));
                file.commit(false);
                plan.missing.push_back(piece.chunk);
            }
            piece.source = FROM_STORE;
        }
    }
}

// Streams the pieces into a replacement file while hashing them; it is committed only when both
// the byte count and the SHA-256 match the published file.
void write_file(const FileUpdate& file, const DeltaPlan& plan, const ChunkStore& store) {
    fs::create_directories(file.target.parent_path());
    PieceReader reader(plan, store);
    platform::ReplacementFile output(file.target);
    hashing::Sha256 sha;
    std::uint64_t written = 0;
    for (const Piece& piece : file.pieces) {
        const std::string bytes = reader.read(piece);
        sha.update(bytes.data(), bytes.size());
        output.write(bytes);
        written += bytes.size();
    }
    if (written != file.size || sha.hex_digest() != chunks::to_hex(file.sha256)) {
        // The replacement file is dropped: the old file stays as it was.
        throw DeltaUnavailable(platform::path_to_utf8(file.target.filename()) +
                               " did not come out as published");
    }
    output.commit(false);
}

} // namespace

// Returns every target in plan order, unchanged ones included. Keeping must come before each
// write, since the write replaces bytes later files still read; the guard, when set, wraps only
// the write.
std::vector<fs::path> apply_delta(DeltaPlan& plan, const ChunkStore& store,
                                  const game::FileWriteGuard& guard) {
    std::vector<fs::path> paths;
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const FileUpdate& file = plan.files[i];
        paths.push_back(file.target);
        if (file.unchanged) {
            continue;
        }
        keep_what_later_files_read(plan, i, store);
        const auto write = [&] { write_file(file, plan, store); };
        if (guard) {
            guard(write);
        } else {
            write();
        }
    }
    return paths;
}

} // namespace brenmoor::launcher
