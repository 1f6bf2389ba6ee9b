#pragma once

// Internal to the net module: the partial file a download is written into,
// hashed as it is written.
#include "shared/net/background_digest.h"
#include "shared/platform/files.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace brenmoor::net::detail {

// libcurl hands the body over in pieces of 16 KiB at most; they are gathered
// into pieces of DOWNLOAD_CHUNK_SIZE, so that the disk, the hasher and the
// progress callback each see a few large pieces instead of many small ones.
// The bytes are hashed as they are written, which gives the digests a file
// hash would compute afterwards without reading the file a second time.
//
// Every method that touches the disk throws NetError (Reason::file).
class PartFile {
public:
    // Called after each piece written, with the file's length so far.
    using OnWritten = std::function<void(std::uint64_t length)>;

    PartFile(std::filesystem::path path, DigestChoice digests, OnWritten on_written);

    // Starts an empty file, truncating whatever the path holds.
    void start_empty();

    // Takes up the file the path holds, reading it once through the digests
    // so that they cover it; starts an empty one when there is none. Its
    // bytes are not trusted: only the digests of the finished file decide.
    void take_up_existing();

    // Bytes of the file so far, those still gathered included.
    std::uint64_t length() const { return _length; }

    void append(std::string_view bytes);

    // Writes what is gathered, so that a paused download has all it
    // received on disk should the launcher be closed meanwhile.
    void flush() { write_piece(); }

    // Writes what is gathered and closes the file; the digests of the whole
    // file. The file stays; start_empty() may begin it again.
    Digests finish();

    // Writes what is gathered and closes the file, leaving it for a later
    // take_up_existing(). Removes it instead when it is empty or cannot be
    // written whole.
    void keep();

    // Closes and deletes the file.
    void remove();

private:
    void open(const char* mode);
    void write_piece();
    void close_file();

    std::filesystem::path _path;
    DigestChoice _choice;
    OnWritten _on_written;
    platform::FilePtr _file;
    std::vector<char> _piece;
    std::optional<BackgroundDigest> _digests;
    std::uint64_t _length = 0;  // gathered bytes included
    std::uint64_t _on_disk = 0; // written to the file
};

} // namespace brenmoor::net::detail
