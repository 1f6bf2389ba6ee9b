/*
 * Writes a download into a file in pieces of DOWNLOAD_CHUNK_SIZE and, when MD5 or SHA-256 is
 * chosen, feeds each written piece to a BackgroundDigest. A PartFile is begun with start_empty()
 * or take_up_existing(), fed with append() and flush(), and ended with finish(), keep() or
 * remove(). _length counts every byte received and _on_disk only those written. Piece buffers are
 * taken from the digest and handed back to it through submit(), so they are reused.
 */
#include "shared/net/part_file.h"

#include "shared/net/net.h"
#include "shared/platform/encoding.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace brenmoor::net::detail {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void throw_file_error(const std::string& what, const fs::path& path, int error) {
    throw NetError(NetError::Reason::file, what + " " + platform::path_to_utf8(path) + ": " +
                                               std::generic_category().message(error));
}

// Turns the platform's std::system_error into NetError, so callers catch a single exception type.
platform::FilePtr open_unbuffered(const fs::path& path, const char* mode) {
    platform::FilePtr file;
    try {
        file = platform::open_file(path, mode);
    } catch (const std::system_error& error) {
        throw NetError(NetError::Reason::file, error.what());
    }
    // Pieces are large already; stdio's buffer would only add a copy.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

} // namespace

PartFile::PartFile(fs::path path, DigestChoice digests, OnWritten on_written)
    : _path(std::move(path)), _choice(digests), _on_written(std::move(on_written)) {
}

// Drops any earlier file and digest state first, so the digests never mix bytes from two runs.
void PartFile::open(const char* mode) {
    _file.reset();
    _digests.reset();
    _piece = {};
    if (_choice.md5 || _choice.sha256) {
        _digests.emplace(DOWNLOAD_CHUNK_SIZE, _choice);
    }
    _file = open_unbuffered(_path, mode);
    if (_digests) {
        _piece = _digests->take_empty();
    } else {
        _piece.reserve(DOWNLOAD_CHUNK_SIZE);
    }
}

void PartFile::start_empty() {
    _length = 0;
    _on_disk = 0;
    open("wb");
}

// A missing path, or one that is not a regular file such as a directory, starts an empty file
// instead.
void PartFile::take_up_existing() {
    std::error_code error;
    if (!fs::is_regular_file(_path, error)) {
        start_empty();
        return;
    }
    _file.reset();
    _digests.reset();
    if (_choice.md5 || _choice.sha256) {
        _digests.emplace(DOWNLOAD_CHUNK_SIZE, _choice);
    }
    _length = 0;
    try {
        const platform::FilePtr existing = open_unbuffered(_path, "rb");
        for (;;) {
            // A short read ends the loop, and ferror tells a read error from end of file. For
            // example, a file of 3.5 chunks gives three full reads and one half read, then the
            // loop stops.
            std::vector<char> buffer = _digests ? _digests->take_empty() : std::vector<char>();
            buffer.resize(DOWNLOAD_CHUNK_SIZE);
            const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), existing.get());
            buffer.resize(got);
            _length += got;
            if (_digests && got > 0) {
                _digests->submit(std::move(buffer));
            }
            if (got < DOWNLOAD_CHUNK_SIZE) {
                if (std::ferror(existing.get())) {
                    throw_file_error("Cannot read", _path, errno);
                }
                break;
            }
        }
    } catch (const NetError&) {
        start_empty(); // what cannot be read back cannot be continued
        return;
    }
    _on_disk = _length;
    // Append mode makes new pieces follow the bytes just read back.
    _file = open_unbuffered(_path, "ab");
    if (_digests) {
        _piece = _digests->take_empty();
    } else {
        _piece.clear();
        _piece.reserve(DOWNLOAD_CHUNK_SIZE);
    }
}

// Example: with the piece 10 bytes short of a chunk and 25 bytes arriving, 10 fill the piece and
// it is written, and the other 15 start the next piece.
void PartFile::append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t room = DOWNLOAD_CHUNK_SIZE - _piece.size();
        const std::size_t taken = std::min(room, bytes.size());
        _piece.insert(_piece.end(), bytes.data(), bytes.data() + taken);
        _length += taken;
        bytes.remove_prefix(taken);
        if (_piece.size() == DOWNLOAD_CHUNK_SIZE) {
            write_piece();
        }
    }
}

// After a failed write the piece and _on_disk stay as they were. The callback then receives the
// on-disk length, not _length.
void PartFile::write_piece() {
    if (_piece.empty()) {
        return;
    }
    if (std::fwrite(_piece.data(), 1, _piece.size(), _file.get()) != _piece.size()) {
        throw_file_error("Cannot write", _path, errno);
    }
    _on_disk += _piece.size();
    if (_digests) {
        _digests->submit(std::move(_piece));
        _piece = _digests->take_empty();
    } else {
        _piece.clear();
    }
    _on_written(_on_disk);
}

void PartFile::close_file() {
    // The file is released before fclose so that FilePtr does not close it a second time. fclose
    // also reports errors from the final flush.
    if (_file && std::fclose(_file.release()) != 0) {
        throw_file_error("Cannot write", _path, errno);
    }
}

Digests PartFile::finish() {
    write_piece();
    close_file();
    // Without a digest choice this returns an empty Digests.
    Digests digests = _digests ? _digests->hex_digests() : Digests{};
    _digests.reset();
    return digests;
}

void PartFile::keep() {
    try {
        // With no open file, nothing is written, and only the empty-length check applies.
        if (_file) {
            write_piece();
            close_file();
        }
    } catch (const NetError&) {
        remove(); // a piece that may be half written is no start to continue from
        return;
    }
    _digests.reset();
    if (_length == 0) {
        remove();
    }
}

void PartFile::remove() {
    _file.reset();
    _digests.reset();
    _piece = {};
    _length = 0;
    _on_disk = 0;
    std::error_code ignored;
    // Removal errors are ignored, so a path that is already gone is not an error.
    fs::remove(_path, ignored);
}

} // namespace brenmoor::net::detail
