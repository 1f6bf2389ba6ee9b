/*
 * Upper-cases one code point. ASCII letters are shifted directly; any other code point goes
 * through LCMapStringEx with the invariant locale in its UTF-16 form, and the result is converted
 * back only when it keeps the same number of units.
 */
#include "shared/platform/text_case.h"

#include <windows.h>

namespace brenmoor::platform {

char32_t upper_code_point(char32_t code_point) {
    if (code_point < 0x80) {
        return code_point >= U'a' && code_point <= U'z' ? code_point - U'a' + U'A' : code_point;
    }
    // UTF-16: one unit, or a surrogate pair beyond the basic plane.
    wchar_t source[2];
    int length = 1;
    if (code_point < 0x10000) {
        source[0] = static_cast<wchar_t>(code_point);
    } else {
        // Example: U+10428 has offset 0x428, giving the high unit 0xD800 + 0x1 = 0xD801 and the
        // low unit 0xDC00 + 0x28 = 0xDC28.
        const char32_t offset = code_point - 0x10000;
        source[0] = static_cast<wchar_t>(0xD800 + (offset >> 10));
        source[1] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
        length = 2;
    }
    wchar_t upper[2];
    const int written = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, source, length, upper,
                                      2, nullptr, nullptr, 0);
    // A mapping that changes the number of UTF-16 units, or does not return a valid high surrogate
    // first, falls through and leaves the code point unchanged.
    if (written == 1 && length == 1) {
        return static_cast<char32_t>(upper[0]);
    }
    // Reverses the surrogate split above: high minus 0xD800 gives the top 10 bits of the offset,
    // and low minus 0xDC00 gives the bottom 10.
    if (written == 2 && length == 2 && upper[0] >= 0xD800 && upper[0] < 0xDC00) {
        return 0x10000 + ((static_cast<char32_t>(upper[0]) - 0xD800) << 10) +
               (static_cast<char32_t>(upper[1]) - 0xDC00);
    }
    return code_point;
}

} // namespace brenmoor::platform
