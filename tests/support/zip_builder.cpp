/*
 * Builds ZIP archives for tests by queuing entries in ZipBuilder and passing them to libzip only
 * inside write, which opens, fills and closes the archive in one pass. Names of entries meant to
 * be unflagged are gathered during that pass. After zip_close, clear_utf8_flags edits the written
 * bytes to drop the UTF-8 name bit from those entries' headers. Any libzip failure discards the
 * archive and throws std::runtime_error.
 */
#include "tests/support/zip_builder.h"

#include "tests/support/temp_dir.h"

#include <cstdint>
#include <set>
#include <stdexcept>
#include <zip.h>

namespace brenmoor::testing {
namespace {

constexpr std::uint16_t UTF8_NAME_FLAG = 0x0800; // general purpose bit 11

// Reads a little-endian field, as ZIP stores them; at() throws std::out_of_range when the field
// runs past the end.
std::uint32_t read_u32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at))) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 2))) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 3))) << 24;
}

std::uint16_t read_u16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

// Bit 11 of the little-endian flag word is in its high byte, so only byte at+1 changes: 0x0800 >>
// 8 is 0x08.
void clear_flag(std::string& bytes, std::size_t at) {
    bytes.at(at + 1) =
        static_cast<char>(static_cast<unsigned char>(bytes.at(at + 1)) & ~(UTF8_NAME_FLAG >> 8));
}

// libzip sets the UTF-8 flag on any name that is valid UTF-8; an archiver
// that does not know the flag leaves it off, which is what the test wants to
// see. Clears it in the central and the local header of the named entries.
void clear_utf8_flags(const std::filesystem::path& path, const std::set<std::string>& names) {
    std::string bytes = read_file(path);
    // With no archive comment, the end record is the last 22 bytes; an archive that has a comment
    // fails the signature check below and throws.
    const std::size_t end_record = bytes.size() - 22; // written without a comment
    if (read_u32(bytes, end_record) != 0x06054b50) {
        throw std::runtime_error("unexpected ZIP layout in " + path.string());
    }
    // The end record holds the total entry count at offset 10 and the central directory's start at
    // offset 16.
    const std::uint16_t count = read_u16(bytes, end_record + 10);
    std::size_t at = read_u32(bytes, end_record + 16);
    for (std::uint16_t i = 0; i < count; ++i) {
        // In a central header the name length is at 28, the name at 46, the flags at 8 and the
        // local header's offset at 42; the local header keeps its own flags at 6.
        const std::uint16_t name_length = read_u16(bytes, at + 28);
        const std::string name = bytes.substr(at + 46, name_length);
        if (names.contains(name)) {
            clear_flag(bytes, at + 8);
            clear_flag(bytes, read_u32(bytes, at + 42) + 6);
        }
        // Skips the 46-byte fixed part, the name, the extra field (length at 30) and the comment
        // (length at 32); a 5-byte name with 24 extra bytes moves 75 bytes.
        at += 46 + name_length + read_u16(bytes, at + 30) + read_u16(bytes, at + 32);
    }
    write_file(path, bytes);
}

[[noreturn]] void fail(zip_t* archive, const std::string& what) {
    // The message is copied before zip_discard frees the archive it comes from.
    const std::string reason = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error(what + ": " + reason);
}

} // namespace

ZipBuilder& ZipBuilder::file(std::string name, std::string content, Method method, Names names) {
    _entries.push_back({std::move(name), std::move(content), method, names, false, {}});
    return *this;
}

ZipBuilder& ZipBuilder::encrypted_file(std::string name, std::string content,
                                       std::string password) {
    _entries.push_back({std::move(name), std::move(content), Method::deflated, Names::utf8_flagged,
                        false, std::move(password)});
    return *this;
}

ZipBuilder& ZipBuilder::directory(std::string name) {
    _entries.push_back({std::move(name), {}, Method::stored, Names::utf8_flagged, true, {}});
    return *this;
}

std::filesystem::path ZipBuilder::write(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    int error = 0;
    // ZIP_TRUNCATE replaces any archive already at the path.
    zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("cannot create " + path.string());
    }
    std::set<std::string> unflagged;
    for (const Entry& entry : _entries) {
        if (entry.is_directory) {
            if (zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
                fail(archive, "cannot add " + entry.name);
            }
            continue;
        }
        zip_source_t* source =
            zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        if (source == nullptr) {
            fail(archive, "cannot buffer " + entry.name);
        }
        const bool flagged = entry.names == Names::utf8_flagged;
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source,
                                               flagged ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_GUESS);
        if (index < 0) {
            // A source that zip_file_add rejects still belongs to the caller and must be freed
            // here.
            zip_source_free(source);
            fail(archive, "cannot add " + entry.name);
        }
        const zip_int32_t method = entry.method == Method::stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) < 0) {
            fail(archive, "cannot set the method of " + entry.name);
        }
        if (!entry.password.empty() &&
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                    entry.password.c_str()) < 0) {
            fail(archive, "cannot encrypt " + entry.name);
        }
        if (!flagged) {
            unflagged.insert(entry.name);
        }
    }
    // On failure zip_close leaves the archive open, so fail can still read its error and discard
    // it.
    if (zip_close(archive) < 0) {
        fail(archive, "cannot write " + path.string());
    }
    if (!unflagged.empty()) {
        // Patching needs the finished file on disk, so it runs only after zip_close succeeds.
        clear_utf8_flags(path, unflagged);
    }
    return path;
}

std::filesystem::path write_zip(const std::filesystem::path& path,
                                const std::vector<std::pair<std::string, std::string>>& files) {
    ZipBuilder builder;
    for (const auto& [name, content] : files) {
        // Each file gets the defaults: deflated, with a UTF-8 flagged name.
        builder.file(name, content);
    }
    return builder.write(path);
}

} // namespace brenmoor::testing
