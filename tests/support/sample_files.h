#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Small stand-ins for files the tests need the shape of, not the function.
namespace brenmoor::testing {

// Where the pieces of windows_program() lie, for tests that damage one.
namespace program_layout {
inline constexpr std::size_t PE_HEADER = 0x40;           // "PE\0\0", then the COFF header
inline constexpr std::size_t OPTIONAL_HEADER = 0x58;     // PE32+, 240 bytes
inline constexpr std::size_t SECTION_TABLE = 0x148;      // two 40-byte entries
inline constexpr std::size_t FIRST_SECTION_RAW = 0x400;  // .text's raw data, 1 KiB
inline constexpr std::size_t SECOND_SECTION_RAW = 0x800; // .rdata's, up to `size`
inline constexpr std::size_t PROGRAM_SIZE = 0x3000;      // by default, without `build`
} // namespace program_layout

// The bytes of a small but complete Windows program (PE32+) of `size` bytes
// (at least 0x1000): DOS header, "PE\0\0", COFF and optional headers, a
// section table and the raw data of its two sections (.text, then .rdata up
// to `size`), followed by `build` past the last section (so that two builds
// differ).
std::string windows_program(std::string_view build = {},
                            std::size_t size = program_layout::PROGRAM_SIZE);

// `size` bytes no compressor shrinks, the same for the same seed.
std::string random_bytes(std::size_t size, std::uint64_t seed);

} // namespace brenmoor::testing
