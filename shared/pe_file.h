#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The structure of a Windows program (a PE file), read from its headers. An
// upload cut short still begins with "MZ" and "PE", so the signatures alone
// cannot tell a whole launcher from the first kilobytes of one; the headers
// say how long the file must be.
namespace brenmoor {

// Why the file is not a complete PE program, as a phrase such as "section 2
// (.rdata) ends at byte 9216, past the file's end at byte 4096", or nothing
// when it is one: a DOS header starting with "MZ" whose e_lfanew lies inside
// the file, the "PE\0\0" signature, the COFF header, an optional header of a
// known kind and size, the section table and every section's raw data, all
// within the file. Throws std::system_error when the file cannot be read.
std::optional<std::string> pe_file_problem(const std::filesystem::path& file);

} // namespace brenmoor
