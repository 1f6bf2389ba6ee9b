/*
 * Tests pe_file_problem, which reads a Windows program file and returns a sentence naming the
 * first structural problem it finds. It returns no value when the file holds all its headers and
 * section data. Each case starts from the sample program of windows_program and its layout
 * constants. The test then cuts the program short or overwrites header fields with put, and writes
 * the result to a scratch file through problem_of. Expected messages are matched as substrings, so
 * each case pins only the part of the sentence that identifies which check failed.
 */
#include "shared/pe_file.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <system_error>

namespace brenmoor {
namespace {

using namespace testing::program_layout;
using testing::TempDir;
using testing::windows_program;
using testing::write_file;

// Writes value in little-endian order over width bytes, lowest byte first, as PE fields are
// stored; for example, put(b, 0x3C, 0x10000, 4) stores 00 00 01 00. offset plus width must lie
// within bytes, since operator[] does no bounds check.
void put(std::string& bytes, std::size_t offset, std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Goes through a real file on disk because pe_file_problem takes a path.
std::optional<std::string> problem_of(const std::string& bytes) {
    TempDir temp;
    write_file(temp / "program.exe", bytes);
    return pe_file_problem(temp / "program.exe");
}

TEST(PeFile, AWholeProgramIsAcceptedWithOrWithoutDataAfterItsSections) {
    EXPECT_EQ(problem_of(windows_program()), std::nullopt);
    // Extra bytes after the last section are allowed.
    EXPECT_EQ(problem_of(windows_program("build 42, signed")), std::nullopt);
}

TEST(PeFile, CutOrDamagedProgramsAreRefusedSayingWhy) {
    const std::string whole = windows_program();
    // cut_at keeps the first size bytes, and changed edits a copy, so every case starts from the
    // same whole program.
    const auto cut_at = [&](std::size_t size) { return whole.substr(0, size); };
    const auto changed = [&](const std::function<void(std::string&)>& change) {
        std::string bytes = whole;
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string problem;
    };
    // The offsets in the messages follow from the layout. The PE header starts at 64, and its
    // 4-byte signature plus the 20-byte COFF header end at 88. A 240-byte optional header ends at
    // 328, and two 40-byte section entries end at 408. The data of .rdata ends at 12288, which is
    // the whole file.
    const Case cases[] = {
        {"empty", "", "it does not start with \"MZ\""},
        {"only MZ", "MZ", "it holds 2 bytes, fewer than a DOS header"},
        {"cut inside the DOS header", cut_at(0x3F), "fewer than a DOS header"},
        {"not MZ", changed([](std::string& b) { b[0] = 'Z'; }), "does not start with \"MZ\""},
        {"cut before the PE header", cut_at(PE_HEADER), "PE header offset 64 lies past"},
        {"e_lfanew past the end", changed([](std::string& b) { put(b, 0x3C, 0x10000, 4); }),
         "PE header offset 65536 lies past the file's end at byte 12288"},
        {"e_lfanew at the last bytes", changed([](std::string& b) { put(b, 0x3C, 0xFFFFFFFE, 4); }),
         "PE header offset 4294967294 lies past"},
        {"no PE signature", changed([](std::string& b) { b[PE_HEADER] = 'X'; }),
         "no \"PE\" signature at byte 64"},
        {"cut inside the COFF header", cut_at(PE_HEADER + 10), "its COFF header ends at byte 88"},
        {"no sections", changed([](std::string& b) { put(b, PE_HEADER + 6, 0, 2); }),
         "it has no sections"},
        {"cut inside the optional header", cut_at(OPTIONAL_HEADER + 100),
         "its optional header ends at byte 328, past the file's end at byte 188"},
        {"unknown optional header", changed([](std::string& b) { put(b, OPTIONAL_HEADER, 0, 2); }),
         "optional header (240 bytes) is not one a program has"},
        {"optional header too small for its kind",
         changed([](std::string& b) { put(b, PE_HEADER + 20, 64, 2); }),
         "optional header (64 bytes) is not one a program has"},
        {"cut inside the section table", cut_at(SECTION_TABLE + 50),
         "its section table ends at byte 408"},
        {"too many sections for the file",
         changed([](std::string& b) { put(b, PE_HEADER + 6, 0xFFFF, 2); }),
         "its section table ends at byte"},
        {"cut in the first section", cut_at(FIRST_SECTION_RAW + 0x200),
         "section 1 (.text) ends at byte 2048, past the file's end at byte 1536"},
        {"cut at 4 KiB", cut_at(4096),
         "section 2 (.rdata) ends at byte 12288, past the file's end at byte 4096"},
        {"cut in the last section", cut_at(PROGRAM_SIZE - 1),
         "section 2 (.rdata) ends at byte 12288, past the file's end at byte 12287"},
        {"section raw data past the end",
         changed([](std::string& b) { put(b, SECTION_TABLE + 40 + 20, 0xFFFFF000, 4); }),
         "section 2 (.rdata) ends at byte 4294973440"},
    };
    // ASSERT ends the test at the first case with no problem, so *problem below is read only when
    // a value is present.
    for (const Case& c : cases) {
        const auto problem = problem_of(c.bytes);
        ASSERT_TRUE(problem.has_value()) << c.name;
        // The case name and the full message go into the failure output, so a mismatch shows which
        // check fired instead.
        EXPECT_NE(problem->find(c.problem), std::string::npos) << c.name << ": " << *problem;
    }
}

TEST(PeFile, AnEmptySectionNeedsNoRawData) {
    // Uninitialised data (.bss) has a size in memory and none in the file.
    std::string bytes = windows_program();
    // Within a 40-byte section entry, offset 16 is the raw-data size and offset 20 the raw-data
    // pointer; this zeroes the size in section 2's entry.
    put(bytes, SECTION_TABLE + 40 + 16, 0, 4);
    // The pointer is then set to the same far-off value that fails the "section raw data past the
    // end" case. With a size of zero no bytes are needed there, so the file must pass.
    put(bytes, SECTION_TABLE + 40 + 20, 0xFFFFF000, 4);
    EXPECT_EQ(problem_of(bytes), std::nullopt);
}

TEST(PeFile, AFileThatCannotBeReadThrows) {
    TempDir temp;
    // A file that cannot be read raises an exception rather than producing a problem text.
    EXPECT_THROW(pe_file_problem(temp / "missing.exe"), std::system_error);
}

} // namespace
} // namespace brenmoor
