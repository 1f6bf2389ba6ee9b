/*
 * Reads version text as three saturating numbers and builds the --version line, adding the
 * unsigned mark on unsigned builds.
 */
#include "shared/version.h"

#include <brenmoor/build_config.h>
#include <limits>

namespace brenmoor::version {

VersionTriple version_tuple(std::string_view text) {
    VersionTriple triple{0, 0, 0};
    std::size_t found = 0;
    std::size_t i = 0;
    while (i < text.size() && found < triple.size()) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        std::uint64_t value = 0;
        constexpr auto MAX = std::numeric_limits<std::uint64_t>::max();
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            const auto digit = static_cast<std::uint64_t>(text[i] - '0');
            // Past MAX the value stays MAX, while the run's remaining digits are still consumed.
            value = value > (MAX - digit) / 10 ? MAX : value * 10 + digit;
        }
        triple[found++] = value;
    }
    return triple;
}

std::string version_line(std::string_view program) {
    std::string line = std::string(program) + " " + build::FULL_VERSION;
    if (build::UNSIGNED_BUILD) {
        line += " " + std::string(UNSIGNED_BUILD_MARK);
    }
    return line;
}

} // namespace brenmoor::version
