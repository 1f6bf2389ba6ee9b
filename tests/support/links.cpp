/*
 * Wraps std::filesystem's link creation so that a refusal becomes false instead of an exception.
 */
#include "tests/support/links.h"

#include <system_error>

namespace brenmoor::testing {

bool make_directory_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    // The error_code overload reports failure without throwing, and any error at all counts as
    // links not being allowed.
    std::filesystem::create_directory_symlink(target, link, error);
    return !error;
}

bool make_file_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

} // namespace brenmoor::testing
