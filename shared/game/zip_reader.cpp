/*
 * Wraps one libzip archive opened read-only from a C file handle. The constructor builds a libzip
 * source over the file and opens the archive from it; entries() walks the central directory into
 * ZipEntry records, and read_entry streams one entry through a reused 64 KiB buffer into a sink.
 * copy_entry sends write_entry through the optional guard set by guard_each_file, and write_entry
 * feeds read_entry into a ReplacementFile that is committed only after the whole entry has been
 * read. Every libzip failure ends in fail, which throws ArchiveError naming the archive's path.
 */
#include "shared/game/zip_reader.h"

#include "shared/platform/encoding.h"
#include "shared/platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <zip.h>

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;
using platform::path_to_utf8;

// Small enough that the bytes read and the bytes written stay in the CPU's
// cache between the two copies (a 1 MiB buffer made a stored MPQ twice as
// slow to unpack), large enough that system calls cost little.
constexpr std::size_t COPY_BUFFER_SIZE = std::size_t{64} << 10;

// Pairs zip_error_init with zip_error_fini by scope, so the error is released even when fail
// throws; fail's reason has already been copied into a std::string by then.
struct ZipErrorGuard {
    zip_error_t error;
    ZipErrorGuard() { zip_error_init(&error); }
    ~ZipErrorGuard() { zip_error_fini(&error); }
    ZipErrorGuard(const ZipErrorGuard&) = delete;
    ZipErrorGuard& operator=(const ZipErrorGuard&) = delete;
};

// Closes an opened entry on every way out of read_entry, including when fail or the sink throws.
struct ZipFileCloser {
    void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

} // namespace

ZipReader::ZipReader(const fs::path& zip_path) : _path(zip_path) {
    // The file is opened through the platform layer so that non-ASCII paths
    // work with the wide-character API on Windows; libzip then owns it.
    platform::FilePtr file = platform::open_file(zip_path, "rb");
    // Taken once here; archive_size returns this value without looking at the file again.
    _archive_size = fs::file_size(zip_path);
    ZipErrorGuard guard;
    // Offset 0 and length -1 make the source cover the whole file.
    zip_source_t* source = zip_source_filep_create(file.get(), 0, -1, &guard.error);
    if (source == nullptr) {
        fail("Cannot read archive", zip_error_strerror(&guard.error));
    }
    // The handle is released only once the source exists: if creation failed, FilePtr still closes
    // the file.
    file.release();
    _archive = zip_open_from_source(source, ZIP_RDONLY, &guard.error);
    if (_archive == nullptr) {
        // When zip_open_from_source fails, the source stays the caller's, so it is freed here,
        // which also closes the file.
        zip_source_free(source);
        fail("Cannot open archive", zip_error_strerror(&guard.error));
    }
}

ZipReader::~ZipReader() {
    if (_archive != nullptr) {
        // Discards rather than closes; the archive was opened read-only, so there is nothing to
        // write back.
        zip_discard(_archive);
    }
}

std::vector<ZipEntry> ZipReader::entries() const {
    // zip_get_num_entries gives -1 on an error; the reserve clamps that to zero and the loop then
    // runs no times.
    const zip_int64_t count = zip_get_num_entries(_archive, 0);
    std::vector<ZipEntry> list;
    list.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (zip_int64_t index = 0; index < count; ++index) {
        const auto position = static_cast<zip_uint64_t>(index);
        const char* name = zip_get_name(_archive, position, ZIP_FL_ENC_STRICT);
        if (name == nullptr) {
            fail("Cannot read the entry names of", zip_strerror(_archive));
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // A missing size counts as a failure, because read_entry needs the declared size to stop
        // an entry that inflates past it.
        if (zip_stat_index(_archive, position, 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0) {
            fail("Cannot read the entry sizes of", zip_strerror(_archive));
        }
        list.push_back({position, name, stat.size});
    }
    return list;
}

std::optional<std::string> ZipReader::unreadable_reason(const ZipEntry& entry) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Only fields marked in stat.valid are checked, so an entry whose method or encryption libzip
    // does not report gives no reason.
    if (zip_stat_index(_archive, entry.index, 0, &stat) != 0) {
        return std::string(zip_strerror(_archive));
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE) {
        return std::string("it is encrypted");
    }
    if ((stat.valid & ZIP_STAT_COMP_METHOD) != 0 &&
        zip_compression_method_supported(static_cast<zip_int32_t>(stat.comp_method), 0) == 0) {
        return "it is compressed with method " + std::to_string(stat.comp_method) +
               ", which this reader cannot unpack";
    }
    return std::nullopt;
}

void ZipReader::copy_entry(const ZipEntry& entry, const fs::path& target) {
    if (_guard) {
        _guard([&] { write_entry(entry, target); });
    } else {
        write_entry(entry, target);
    }
}

void ZipReader::write_entry(const ZipEntry& entry, const fs::path& target) {
    platform::ReplacementFile output(target);
    read_entry(entry, [&](std::string_view bytes) { output.write(bytes); });
    // Reached only when read_entry returned; if it threw, output is destroyed without being
    // committed.
    output.commit(false);
}

void ZipReader::read_entry(const ZipEntry& entry,
                           const std::function<void(std::string_view bytes)>& sink) {
    ZipFilePtr source(zip_fopen_index(_archive, entry.index, 0));
    if (!source) {
        fail("Cannot read " + entry.name + " from", zip_strerror(_archive));
    }
    if (_buffer.empty()) {
        // The buffer is sized on the first read and reused by every later entry of this reader.
        _buffer.resize(COPY_BUFFER_SIZE);
    }
    std::uint64_t written = 0;
    for (;;) {
        // One byte more than the declared size is asked for, so an entry
        // that inflates past it is caught at once, not after gigabytes.
        const std::uint64_t left = entry.size - std::min(written, entry.size) + 1;
        const zip_int64_t got =
            zip_fread(source.get(), _buffer.data(),
                      static_cast<zip_uint64_t>(std::min<std::uint64_t>(_buffer.size(), left)));
        if (got < 0) {
            fail("Cannot read " + entry.name + " from", zip_file_strerror(source.get()));
        }
        // A zero return is the end of the entry; an entry shorter than declared is not checked
        // here.
        if (got == 0) {
            break;
        }
        written += static_cast<std::uint64_t>(got);
        // Thrown before the sink sees the surplus bytes, so nothing past the declared size is
        // written.
        if (written > entry.size) {
            throw ArchiveError(entry.name + " in " + path_to_utf8(_path) +
                               " unpacks to more than the " + std::to_string(entry.size) +
                               " bytes it declares");
        }
        sink(std::string_view(_buffer.data(), static_cast<std::size_t>(got)));
    }
}

std::uint64_t ZipReader::archive_size() const {
    return _archive_size;
}

void ZipReader::fail(const std::string& what, const std::string& reason) const {
    throw ArchiveError(what + " " + path_to_utf8(_path) + ": " + reason);
}

} // namespace brenmoor::game
