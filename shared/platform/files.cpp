/*
 * Portable helpers built on open_file and ReplacementFile. read_whole_file reads a file in 64 KiB
 * blocks, and write_file_atomically replaces a whole file through a durable commit.
 */
#include "shared/platform/files.h"

#include "shared/platform/encoding.h"

#include <cerrno>
#include <system_error>

// The file operations that read the same on every platform, built on the
// platform's open_file.
namespace brenmoor::platform {

std::string read_whole_file(const std::filesystem::path& path) {
    const FilePtr file = open_file(path, "rb");
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        // A short block means either end of file or a read error, and ferror tells the two apart.
        // An empty file returns an empty string after the first fread.
        if (got < sizeof buffer) {
            if (std::ferror(file.get())) {
                throw std::system_error(errno, std::generic_category(),
                                        "Cannot read " + path_to_utf8(path));
            }
            return bytes;
        }
    }
}

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
    ReplacementFile file(target);
    file.write(bytes);
    // If write() throws, commit() is never reached, so the target keeps its old content.
    file.commit(true);
}

} // namespace brenmoor::platform
