#pragma once

// Letter case beyond ASCII, from the system's own Unicode tables (glibc's
// C.UTF-8 locale, Windows' invariant locale), so that no copy of the Unicode
// character database has to live in this program.
namespace brenmoor::platform {

// The capital of the letter by Unicode's simple (one-to-one) case mapping, in
// every script; any other code point comes back as it is.
char32_t upper_code_point(char32_t code_point);

} // namespace brenmoor::platform
