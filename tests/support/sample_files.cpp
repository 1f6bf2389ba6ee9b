#include "tests/support/sample_files.h"

namespace brenmoor::testing {

std::string windows_program(std::string_view build) {
    std::string bytes(0x80, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40; // where the PE header starts
    bytes.replace(0x40, 4, std::string("PE\0\0", 4));
    return bytes + std::string(build);
}

} // namespace brenmoor::testing
