#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace brenmoor::launcher {

// An archive name from the server that cannot be a plain file name.
class UnsafeArchiveName : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where an archive is downloaded: "{temporary folder}/{archive}". The name
// comes from the server, so it must stay a single file name inside the
// temporary folder: a path separator ("/" or "\" on every platform), "." or
// "..", a drive ("C:") or a root make it throw UnsafeArchiveName, whose text
// says why, before anything is written.
std::filesystem::path archive_target(const std::filesystem::path& temporary_folder,
                                     std::string_view archive);

} // namespace brenmoor::launcher
