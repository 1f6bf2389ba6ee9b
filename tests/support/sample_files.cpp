/*
 * Writes byte patterns for tests: a minimal PE32+ image laid out at the offsets of program_layout,
 * and seeded pseudo-random filler. Header fields are stored little-endian through put, and the two
 * section entries are filled by put_section.
 */
#include "tests/support/sample_files.h"

#include <cstdint>
#include <random>

namespace brenmoor::testing {
namespace {

void put(std::string& bytes, std::size_t offset, std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        // Little-endian: 0x8664 at width 2 stores 0x64, then 0x86.
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void put_section(std::string& bytes, std::size_t entry, std::string_view name,
                 std::uint32_t address, std::uint32_t raw_start, std::uint32_t raw_size) {
    bytes.replace(entry, name.size(), name);
    // The virtual size equals the raw size, so each section maps exactly the bytes it holds.
    put(bytes, entry + 8, raw_size, 4);   // VirtualSize
    put(bytes, entry + 12, address, 4);   // VirtualAddress
    put(bytes, entry + 16, raw_size, 4);  // SizeOfRawData
    put(bytes, entry + 20, raw_start, 4); // PointerToRawData
}

} // namespace

std::string windows_program(std::string_view build, std::size_t size) {
    using namespace program_layout;
    // Fields not set below stay zero; all the writes land below SECOND_SECTION_RAW, inside the
    // minimum size of 0x1000.
    std::string bytes(size, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put(bytes, 0x3C, PE_HEADER, 4); // e_lfanew
    bytes.replace(PE_HEADER, 4, std::string("PE\0\0", 4));
    const std::size_t coff = PE_HEADER + 4;
    put(bytes, coff, 0x8664, 2);                 // Machine: x86-64
    put(bytes, coff + 2, 2, 2);                  // NumberOfSections
    put(bytes, coff + 16, 240, 2);               // SizeOfOptionalHeader
    put(bytes, coff + 18, 0x22, 2);              // Characteristics: executable, large addresses
    put(bytes, OPTIONAL_HEADER, 0x20B, 2);       // PE32+
    put(bytes, OPTIONAL_HEADER + 32, 0x1000, 4); // SectionAlignment
    put(bytes, OPTIONAL_HEADER + 36, 0x200, 4);  // FileAlignment
    put(bytes, OPTIONAL_HEADER + 60, 0x400, 4);  // SizeOfHeaders
    put(bytes, OPTIONAL_HEADER + 108, 16, 4);    // NumberOfRvaAndSizes
    put_section(bytes, SECTION_TABLE, ".text", 0x1000, FIRST_SECTION_RAW,
                SECOND_SECTION_RAW - FIRST_SECTION_RAW);
    // With the default 0x3000 bytes, .rdata covers 0x800 up to 0x3000, a raw size of 0x2800.
    put_section(bytes, SECTION_TABLE + 40, ".rdata", 0x2000, SECOND_SECTION_RAW,
                static_cast<std::uint32_t>(size - SECOND_SECTION_RAW));
    bytes[FIRST_SECTION_RAW] = '\xC3'; // ret
    // build is appended after the sections, so the result is size plus build.size() bytes long.
    return bytes + std::string(build);
}

std::string random_bytes(std::size_t size, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        // Only the low byte of each 64-bit draw is kept, so one seed always yields the same bytes.
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

} // namespace brenmoor::testing
