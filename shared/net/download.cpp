// download_file: archives and the launcher streamed to disk, accepted only
// when their MD5 matches the published one.
#include "shared/net/background_md5.h"
#include "shared/net/net.h"
#include "shared/net/transfer.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/text.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace brenmoor::net {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void throw_file_error(const std::string& what, const fs::path& path, int error) {
    throw NetError(NetError::Reason::file, what + " " + platform::path_to_utf8(path) + ": " +
                                               std::generic_category().message(error));
}

// The temporary file of one attempt. libcurl hands the body over in pieces
// of 16 KiB at most; they are gathered into pieces of DOWNLOAD_CHUNK_SIZE, so
// that the disk, the hasher and the progress callback each see a few large
// pieces instead of many small ones. The bytes are hashed as they are
// written, which gives the digest md5_file would compute afterwards without
// reading the file a second time; the hashing runs beside the transfer.
class PartFile {
public:
    using OnWritten = std::function<void(std::size_t piece)>;

    PartFile(const fs::path& path, bool hash, OnWritten on_written)
        : _path(path), _on_written(std::move(on_written)) {
        try {
            _file = platform::open_file(path, "wb"); // truncates a leftover
        } catch (const std::system_error& error) {
            throw NetError(NetError::Reason::file, error.what());
        }
        // Pieces are large already; stdio's buffer would only add a copy.
        std::setvbuf(_file.get(), nullptr, _IONBF, 0);
        if (hash) {
            _md5.emplace(DOWNLOAD_CHUNK_SIZE);
            _piece = _md5->take_empty();
        } else {
            _piece.reserve(DOWNLOAD_CHUNK_SIZE);
        }
    }

    void append(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t room = DOWNLOAD_CHUNK_SIZE - _piece.size();
            const std::size_t taken = std::min(room, bytes.size());
            _piece.insert(_piece.end(), bytes.data(), bytes.data() + taken);
            bytes.remove_prefix(taken);
            if (_piece.size() == DOWNLOAD_CHUNK_SIZE) {
                write_piece();
            }
        }
    }

    // Writes what is left and closes the file, reporting errors that only
    // show on closing.
    void finish() {
        write_piece();
        if (std::fclose(_file.release()) != 0) {
            throw_file_error("Cannot write", _path, errno);
        }
    }

    std::string hex_digest() { return _md5 ? _md5->hex_digest() : std::string(); }

private:
    void write_piece() {
        if (_piece.empty()) {
            return;
        }
        if (std::fwrite(_piece.data(), 1, _piece.size(), _file.get()) != _piece.size()) {
            throw_file_error("Cannot write", _path, errno);
        }
        const std::size_t length = _piece.size();
        if (_md5) {
            _md5->submit(std::move(_piece));
            _piece = _md5->take_empty();
        } else {
            _piece.clear();
        }
        _on_written(length);
    }

    fs::path _path;
    OnWritten _on_written;
    platform::FilePtr _file;
    std::vector<char> _piece;
    std::optional<detail::BackgroundMd5> _md5;
};

fs::path part_path(const fs::path& dest) {
    fs::path part = dest;
    part += ".part";
    return part;
}

void create_parent_folder(const fs::path& dest) {
    const fs::path folder = dest.parent_path();
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw_file_error("Cannot create the folder", folder, error.value());
    }
}

struct Download {
    const fs::path& dest;
    const fs::path& part;
    const std::optional<std::string>& expected_md5;
    const ProgressCb& progress;
    double timeout;

    bool verifies() const { return expected_md5 && !expected_md5->empty(); }

    std::string from(const std::string& url) const {
        detail::Transfer transfer(url, timeout);
        transfer.set_receive_buffer(DOWNLOAD_CHUNK_SIZE); // fewer reads on a fast link
        std::optional<PartFile> file;
        std::uint64_t written = 0;
        std::uint64_t total = 0;
        const auto open_part = [&] {
            file.emplace(part, verifies(), [&](std::size_t piece) {
                written += piece;
                if (progress) {
                    progress(written, total, transfer.host());
                }
            });
        };
        transfer.run([&](std::string_view bytes) {
            if (!file) { // the status is known to be good only now
                total = transfer.announced_length();
                open_part();
            }
            file->append(bytes);
        });
        if (!file) {
            open_part(); // an empty body
        }
        file->finish();
        if (verifies()) {
            const std::string got = file->hex_digest();
            if (!text::iequals(got, *expected_md5)) {
                throw NetError(NetError::Reason::md5_mismatch, "MD5 mismatch from " +
                                                                   transfer.host() + ": expected " +
                                                                   *expected_md5 + ", got " + got);
            }
        }
        try {
            platform::replace_file(part, dest);
        } catch (const std::system_error& error) {
            throw NetError(NetError::Reason::file, error.what());
        }
        return url;
    }
};

} // namespace

std::string download_file(const UrlList& urls, const fs::path& dest,
                          const std::optional<std::string>& expected_md5,
                          const ProgressCb& progress, double timeout) {
    create_parent_folder(dest);
    const fs::path part = part_path(dest);
    const Download download{dest, part, expected_md5, progress, timeout};
    return detail::first_success(
        urls, ALL_FAILED_MESSAGE,
        [&download](const std::string& url) { return download.from(url); },
        [&part] {
            std::error_code ignored;
            fs::remove(part, ignored);
        });
}

} // namespace brenmoor::net
