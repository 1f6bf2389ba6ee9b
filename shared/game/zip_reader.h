#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct zip; // libzip's archive handle; only zip_reader.cpp sees its header

// Read access to one ZIP archive through libzip: entry names decoded by the
// ZIP rule and entries streamed into files.
namespace brenmoor::game {

// The archive cannot be read: not a ZIP file, damaged, or an entry that is
// encrypted or uses an unsupported method. what() names the archive and the
// reader's reason.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ZipEntry {
    std::uint64_t index = 0; // position in the central directory
    std::string name;        // UTF-8, as decoded from the archive
    std::uint64_t size = 0;  // its uncompressed size as the archive declares it
};

// Runs `write`, the writing of one whole file, and may hold it back or keep
// the process from ending until it has returned. The launcher uses it so that
// closing the window waits for the file being written, never for the rest of
// the archive.
using FileWriteGuard = std::function<void(const std::function<void()>& write)>;

class ZipReader {
public:
    // Opens the archive and reads its directory once. Throws std::system_error
    // when the file cannot be opened and ArchiveError when it is no readable
    // ZIP archive.
    explicit ZipReader(const std::filesystem::path& zip_path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Every entry in central-directory order, with its declared size. Names
    // are decoded the way the ZIP format says: UTF-8 when the entry's
    // language-encoding flag is set, code page 437 otherwise (libzip's
    // ZIP_FL_ENC_STRICT).
    std::vector<ZipEntry> entries() const;

    // Why copy_entry would refuse the entry without reading it (it is
    // encrypted, or compressed with a method this reader lacks), or nothing.
    // Looks at the directory only.
    std::optional<std::string> unreadable_reason(const ZipEntry& entry) const;

    // Streams the entry's uncompressed bytes, a buffer at a time, into a new
    // file that then replaces `target` (platform::ReplacementFile: a link at
    // the target is replaced, never written through), and checks its CRC. An
    // entry that inflates past its declared size is stopped there. Throws
    // ArchiveError for a damaged, encrypted or unsupported entry or one that
    // outgrows its size, std::system_error when the file cannot be written;
    // the target is then as it was before.
    void copy_entry(const ZipEntry& entry, const std::filesystem::path& target);

    // Streams the entry's uncompressed bytes to `sink`, a buffer at a time,
    // and checks its CRC; an entry that inflates past its declared size is
    // stopped there. Throws ArchiveError as copy_entry does, and whatever
    // `sink` throws.
    void read_entry(const ZipEntry& entry, const std::function<void(std::string_view bytes)>& sink);

    // Every later copy_entry writes its file inside `guard`.
    void guard_each_file(FileWriteGuard guard) { _guard = std::move(guard); }

    // The archive's own size in bytes.
    std::uint64_t archive_size() const;

private:
    void write_entry(const ZipEntry& entry, const std::filesystem::path& target);
    [[noreturn]] void fail(const std::string& what, const std::string& reason) const;

    std::filesystem::path _path;
    std::uint64_t _archive_size = 0;
    ::zip* _archive = nullptr;
    std::vector<char> _buffer;
    FileWriteGuard _guard;
};

} // namespace brenmoor::game
