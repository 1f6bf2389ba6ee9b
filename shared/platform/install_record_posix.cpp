#include "shared/platform/install_record.h"

namespace brenmoor::platform {

// The Debian package's version is dpkg's to record, and a copy run from
// anywhere else is in no list at all.
bool refresh_install_record(const std::filesystem::path&, std::string_view, std::string_view) {
    return false;
}

} // namespace brenmoor::platform
