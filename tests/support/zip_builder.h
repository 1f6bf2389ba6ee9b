#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Writes real ZIP archives for tests, through libzip: entries with any name
// bytes, stored or deflated, with or without the UTF-8 flag, and directory
// entries.
namespace brenmoor::testing {

class ZipBuilder {
public:
    enum class Method { stored, deflated };
    enum class Names {
        utf8_flagged, // the language-encoding flag set: readers take UTF-8
        unflagged,    // no flag: readers take code page 437, whatever the bytes
    };

    // Adds a file entry; `name` is stored byte for byte.
    ZipBuilder& file(std::string name, std::string content, Method method = Method::deflated,
                     Names names = Names::utf8_flagged);

    // Adds a file entry encrypted with the traditional PKWARE method, as
    // archivers do when asked for a password.
    ZipBuilder& encrypted_file(std::string name, std::string content, std::string password);

    // Adds a directory entry ("/" is appended when missing).
    ZipBuilder& directory(std::string name);

    // Writes the archive (replacing any file there) and returns its path.
    std::filesystem::path write(const std::filesystem::path& path) const;

private:
    struct Entry {
        std::string name;
        std::string content;
        Method method;
        Names names;
        bool is_directory;
        std::string password; // empty: not encrypted
    };
    std::vector<Entry> _entries;
};

// Shorthand: an archive of deflated files with UTF-8 names.
std::filesystem::path write_zip(const std::filesystem::path& path,
                                const std::vector<std::pair<std::string, std::string>>& files);

} // namespace brenmoor::testing
