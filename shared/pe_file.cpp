// A PE file's headers checked against its length: everything the loader reads
// before it runs the program must be in the file.
#include "shared/pe_file.h"

#include "shared/platform/encoding.h"
#include "shared/platform/files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace brenmoor {
namespace {

constexpr std::uint64_t DOS_HEADER_SIZE = 0x40;
constexpr std::uint64_t PE_OFFSET_FIELD = 0x3C; // e_lfanew
constexpr std::uint64_t SIGNATURE_SIZE = 4;     // "PE\0\0"
constexpr std::uint64_t COFF_HEADER_SIZE = 20;
constexpr std::uint64_t SECTION_HEADER_SIZE = 40;
// The optional header's kinds, and their sizes up to the data directory
// count, the least a loader reads.
constexpr std::uint32_t PE32_MAGIC = 0x10B;
constexpr std::uint32_t PE32_PLUS_MAGIC = 0x20B;
constexpr std::uint64_t PE32_MINIMUM = 96;
constexpr std::uint64_t PE32_PLUS_MINIMUM = 112;

std::string byte_text(std::uint64_t offset) {
    return "byte " + std::to_string(offset);
}

// Reads pieces of the file at given offsets; a piece that would reach past
// the end is never read.
class HeaderReader {
public:
    explicit HeaderReader(const std::filesystem::path& file)
        : _path(file), _file(platform::open_file(file, "rb")) {
        if (std::fseek(_file.get(), 0, SEEK_END) != 0) {
            fail();
        }
        const long end = std::ftell(_file.get());
        if (end < 0) {
            fail();
        }
        _size = static_cast<std::uint64_t>(end);
    }

    std::uint64_t size() const { return _size; }
    // offset is compared first so that `_size - offset` cannot wrap around, and no sum that could
    // overflow is formed. Example: with a size of 100, offset 90 and count 20 give 20 <= 10, which
    // is false.
    bool holds(std::uint64_t offset, std::uint64_t count) const {
        return offset <= _size && count <= _size - offset;
    }

    // The bytes at `offset`; the caller has checked holds(offset, count).
    std::string read(std::uint64_t offset, std::size_t count) {
        std::string bytes(count, '\0');
        // The cast to long fits because any offset that passed holds() is at most _size, and _size
        // came from ftell's long.
        if (std::fseek(_file.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
            std::fread(bytes.data(), 1, count, _file.get()) != count) {
            fail();
        }
        return bytes;
    }

    // The little-endian number of `width` bytes at `offset`.
    std::uint32_t number(std::uint64_t offset, std::size_t width) {
        const std::string bytes = read(offset, width);
        std::uint32_t value = 0;
        // Bytes are read from the last one down, so the first byte ends up lowest. Example: bytes
        // 4C 01 with a width of 2 give 0x01 and then 0x0100 | 0x4C = 0x14C.
        for (std::size_t i = width; i-- > 0;) {
            value = (value << 8) | static_cast<unsigned char>(bytes[i]);
        }
        return value;
    }

private:
    [[noreturn]] void fail() const {
        throw std::system_error(errno, std::generic_category(),
                                "Cannot read " + platform::path_to_utf8(_path));
    }

    std::filesystem::path _path;
    platform::FilePtr _file;
    std::uint64_t _size = 0;
};

std::string past_end(const std::string& what, std::uint64_t end, std::uint64_t size) {
    return what + " ends at " + byte_text(end) + ", past the file's end at " + byte_text(size);
}

// "section 2 (.rdata)"; the name only when it is plain text.
std::string section_label(std::size_t index, std::string name) {
    // The 8-byte name field is padded with NULs, so ".text\0\0\0" becomes ".text". A name
    // containing any other character gives only "section 3".
    name = name.substr(0, name.find('\0'));
    std::string label = "section " + std::to_string(index + 1);
    const bool printable =
        !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV"
                                                "WXYZ0123456789._$") == std::string::npos;
    return printable ? label + " (" + name + ")" : label;
}

} // namespace

std::optional<std::string> pe_file_problem(const std::filesystem::path& file) {
    HeaderReader in(file);
    const std::uint64_t size = in.size();
    // Every read below is preceded by a holds() check, because read() itself assumes the range is
    // inside the file.
    if (!in.holds(0, 2) || in.read(0, 2) != "MZ") {
        return std::string("it does not start with \"MZ\"");
    }
    if (!in.holds(0, DOS_HEADER_SIZE)) {
        return "it holds " + std::to_string(size) + " bytes, fewer than a DOS header";
    }
    // e_lfanew is always readable here: the DOS header check covers bytes up to 0x40, and 0x3C + 4
    // = 0x40.
    const std::uint64_t pe = in.number(PE_OFFSET_FIELD, 4);
    if (!in.holds(pe, SIGNATURE_SIZE)) {
        return "its PE header offset " + std::to_string(pe) + " lies past the file's end at " +
               byte_text(size);
    }
    if (in.read(pe, SIGNATURE_SIZE) != std::string_view("PE\0\0", 4)) {
        return "there is no \"PE\" signature at " + byte_text(pe);
    }
    const std::uint64_t coff = pe + SIGNATURE_SIZE;
    if (!in.holds(coff, COFF_HEADER_SIZE)) {
        return past_end("its COFF header", coff + COFF_HEADER_SIZE, size);
    }
    // The COFF header holds the section count at +2 and the optional header's size at +16, each as
    // 2 bytes.
    const std::uint32_t sections = in.number(coff + 2, 2);
    const std::uint64_t optional_size = in.number(coff + 16, 2);
    if (sections == 0) {
        return std::string("it has no sections");
    }

    const std::uint64_t optional = coff + COFF_HEADER_SIZE;
    if (!in.holds(optional, optional_size)) {
        return past_end("its optional header", optional + optional_size, size);
    }
    // An optional header too short to hold its magic gets 0, which matches neither kind and is
    // rejected below.
    const std::uint32_t magic = optional_size >= 2 ? in.number(optional, 2) : 0;
    const std::uint64_t minimum = magic == PE32_MAGIC        ? PE32_MINIMUM
                                  : magic == PE32_PLUS_MAGIC ? PE32_PLUS_MINIMUM
                                                             : 0;
    // Example: a size of 0 gives magic 0 and a minimum of 0, so the file is rejected; a PE32+
    // header of 240 bytes is at least 112, so it passes.
    if (minimum == 0 || optional_size < minimum) {
        return "its optional header (" + std::to_string(optional_size) +
               " bytes) is not one a program has";
    }

    // The section table starts directly after the optional header. With a 2-byte count, at most
    // 65535 × 40 bytes, so the product cannot overflow.
    const std::uint64_t table = optional + optional_size;
    const std::uint64_t table_size = sections * SECTION_HEADER_SIZE;
    if (!in.holds(table, table_size)) {
        return past_end("its section table", table + table_size, size);
    }
    for (std::size_t i = 0; i < sections; ++i) {
        const std::uint64_t header = table + i * SECTION_HEADER_SIZE;
        // A section header holds SizeOfRawData at +16 and PointerToRawData at +20.
        const std::uint64_t raw_size = in.number(header + 16, 4);
        const std::uint64_t raw_start = in.number(header + 20, 4);
        // A section with no raw data has nothing in the file to check, whatever its recorded
        // start. Example: a start of 8192 and a size of 1024 in a 4096-byte file report an end at
        // byte 9216.
        if (raw_size != 0 && !in.holds(raw_start, raw_size)) {
            return past_end(section_label(i, in.read(header, 8)), raw_start + raw_size, size);
        }
    }
    return std::nullopt;
}

} // namespace brenmoor
