// download_file: archives and the launcher streamed to disk, accepted only
// when their MD5 matches the published one.
#include "shared/net.h"
#include "shared/net_background_md5.h"
#include "shared/net_transfer.h"
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/text.h"

#include <cerrno>
#include <system_error>

namespace brenmoor::net {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void throw_file_error(const std::string& what, const fs::path& path, int error) {
    throw NetError(NetError::Reason::file, what + " " + platform::path_to_utf8(path) + ": " +
                                               std::generic_category().message(error));
}

// The temporary file of one attempt. The bytes are hashed as they are
// written, which gives the digest md5_file would compute afterwards without
// reading the whole file a second time; the hashing runs beside the transfer.
class PartFile {
public:
    PartFile(const fs::path& path, bool hash) : _path(path) {
        try {
            _file = platform::open_file(path, "wb"); // truncates a leftover
        } catch (const std::system_error& error) {
            throw NetError(NetError::Reason::file, error.what());
        }
        // Pieces are large already; stdio's buffer would only add a copy.
        std::setvbuf(_file.get(), nullptr, _IONBF, 0);
        if (hash) {
            _md5.emplace(DOWNLOAD_CHUNK_SIZE);
        }
    }

    void write(std::string_view piece) {
        if (std::fwrite(piece.data(), 1, piece.size(), _file.get()) != piece.size()) {
            throw_file_error("Cannot write", _path, errno);
        }
        if (_md5) {
            _md5->update(piece);
        }
    }

    // Closes the file, reporting errors that only show on closing.
    void close() {
        if (std::fclose(_file.release()) != 0) {
            throw_file_error("Cannot write", _path, errno);
        }
    }

    std::string hex_digest() { return _md5 ? _md5->hex_digest() : std::string(); }

private:
    fs::path _path;
    platform::FilePtr _file;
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
        transfer.set_piece_size(DOWNLOAD_CHUNK_SIZE);
        std::optional<PartFile> file;
        std::uint64_t written = 0;
        std::uint64_t total = 0;
        transfer.run([&](std::string_view piece) {
            if (!file) { // the status is known to be good only now
                file.emplace(part, verifies());
                total = transfer.announced_length();
            }
            file->write(piece);
            written += piece.size();
            if (progress) {
                progress(written, total, transfer.host());
            }
        });
        if (!file) {
            file.emplace(part, verifies()); // an empty body
        }
        file->close();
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
