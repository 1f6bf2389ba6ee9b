#include "shared/text.h"

#include <gtest/gtest.h>

namespace brenmoor::text {
namespace {

TEST(DropInvalidUtf8, KeepsValidTextAndDropsTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"}, // a byte-order mark is valid text
        {"a\xFF"
         "b",
         "ab"},
        {"a\xC3", "a"}, // cut short at the end
        {"a\xE2\x82"
         "b",
         "ab"},                                     // cut short inside
        {"\xC0\x80", ""},                           // overlong NUL
        {"\xED\xA0\x80x", "x"},                     // surrogate
        {"\xF4\x90\x80\x80", ""},                   // past U+10FFFF
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"}, // four bytes
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(drop_invalid_utf8(in), out);
    }
}

} // namespace
} // namespace brenmoor::text
