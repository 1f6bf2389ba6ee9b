#pragma once

#include <string>
#include <string_view>

// Small stand-ins for files the tests need the shape of, not the function.
namespace brenmoor::testing {

// The bytes of a minimal Windows program: a DOS header whose pointer at 0x3C
// leads to the PE signature, followed by `build` (so that two builds differ).
std::string windows_program(std::string_view build = {});

} // namespace brenmoor::testing
