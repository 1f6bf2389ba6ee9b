#pragma once

#include <filesystem>

// Replacing the running launcher's executable with a new one while it runs:
// the running file is renamed aside and the new one renamed into its name.
// Both renames stay within the executable's folder, so neither copies data.
namespace brenmoor::platform {

// Renames `from` to `to` on the same volume, replacing a file at `to`, and
// has the change reach the disk before it returns (Windows: MoveFileExW with
// MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; POSIX: rename, then the
// folder flushed). Works on a running program: Windows lets one be renamed
// unless another handle holds it open without delete sharing. Throws
// std::system_error naming `from` when refused; nothing has moved then.
void move_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Lets the file be started as a program: POSIX adds the execute permission
// wherever it may be read; Windows needs nothing, the ".exe" decides. Throws
// std::system_error.
void make_runnable(const std::filesystem::path& file);

} // namespace brenmoor::platform
