#include "shared/platform/encoding.h"
#include "shared/platform/self_replace.h"

#include <string>
#include <system_error>
#include <windows.h>

namespace brenmoor::platform {

void move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    // No copy allowed: a move that would copy across volumes is no swap, and
    // a running program cannot be copied away and deleted anyway.
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        throw std::system_error(static_cast<int>(error), std::system_category(),
                                "Cannot move " + path_to_utf8(from));
    }
}

void make_runnable(const std::filesystem::path&) {
}

} // namespace brenmoor::platform
