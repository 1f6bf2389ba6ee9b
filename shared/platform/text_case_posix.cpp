#include "shared/platform/text_case.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace brenmoor::platform {
namespace {

// A locale of our own for the case tables, leaving the process's locale (and
// with it number formatting everywhere else) alone. glibc has carried C.UTF-8
// built in since 2.35; without it only ASCII letters change.
locale_t unicode_ctype() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

} // namespace

char32_t upper_code_point(char32_t code_point) {
    if (code_point < 0x80) {
        return code_point >= U'a' && code_point <= U'z' ? code_point - U'a' + U'A' : code_point;
    }
    const locale_t locale = unicode_ctype();
    if (locale == static_cast<locale_t>(0)) {
        return code_point;
    }
    static_assert(sizeof(wchar_t) == 4, "wint_t holds every code point here");
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(code_point), locale));
}

} // namespace brenmoor::platform
