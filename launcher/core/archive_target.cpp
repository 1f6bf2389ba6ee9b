#include "launcher/core/archive_target.h"

#include "shared/platform/encoding.h"

#include <string>

namespace brenmoor::launcher {

std::filesystem::path archive_target(const std::filesystem::path& temporary_folder,
                                     std::string_view archive) {
    const std::string name(archive);
    // Both separators are refused on every platform: the same configuration
    // reaches Windows players, where "\" separates, and Wine ones.
    if (name.find_first_of("/\\") != std::string::npos) {
        throw UnsafeArchiveName("the archive name \"" + name + "\" holds a path separator");
    }
    if (name.find(':') != std::string::npos) {
        throw UnsafeArchiveName("the archive name \"" + name + "\" names a drive or stream");
    }
    if (name.empty() || name == "." || name == "..") {
        throw UnsafeArchiveName("\"" + name + "\" is not a file name");
    }
    if (name.find('\0') != std::string::npos) {
        throw UnsafeArchiveName("the archive name holds a NUL character");
    }
    return temporary_folder / platform::path_from_utf8(name);
}

} // namespace brenmoor::launcher
