#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// File operations whose safe form differs between Windows and POSIX.
namespace brenmoor::platform {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens the file with an fopen() mode; throws std::system_error naming the
// path when it cannot be opened.
FilePtr open_file(const std::filesystem::path& path, const char* mode);

// The file's whole content as bytes. Throws std::system_error naming the
// path when it cannot be opened or read.
std::string read_whole_file(const std::filesystem::path& path);

// Renames `from` over `to`, replacing an existing file in one step. On
// Windows this also works while another handle has `to` open for reading.
// Throws std::system_error on failure; `from` is then left in place.
void replace_file(const std::filesystem::path& from, const std::filesystem::path& to);

// A new file written beside `target` under a fresh name and put in its place
// by commit(). The fresh file is created exclusively, so a file or a link that
// someone planted at that name is never opened; commit() renames it over the
// target, which replaces a link found there instead of writing through it.
// Until commit() the target is untouched, and a writer dropped without
// commit() deletes its file: a failed write never leaves a half-written one.
class ReplacementFile {
public:
    // Throws std::system_error naming the target when no file can be made.
    explicit ReplacementFile(std::filesystem::path target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Appends the bytes. Throws std::system_error.
    void write(std::string_view bytes);

    // Closes the file, flushed to the disk first when `durable`, and renames
    // it over the target. Throws std::system_error; the target then stays.
    void commit(bool durable);

private:
    void close_file();

    std::filesystem::path _target;
    std::filesystem::path _temp;
    std::intptr_t _file; // the descriptor, or the Windows handle
    bool _open = false;
};

// Writes `bytes` as the whole new content of `target`: a temporary file in the
// same folder is written, flushed to disk and renamed over the target, so a
// crash or a full disk leaves either the old file or the new one, never a
// truncated one. Throws std::system_error; the target is then untouched.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// Creates `path` holding `bytes`, readable and writable by the current user
// alone (mode 0600; on Windows an access list naming only the user), for
// secrets such as a private key. Never replaces anything: an existing file,
// link or folder at `path` makes it throw std::system_error with
// std::errc::file_exists. On any other failure the half-written file is
// removed and std::system_error thrown.
void create_private_file(const std::filesystem::path& path, std::string_view bytes);

} // namespace brenmoor::platform
