#include "shared/text.h"

#include <gtest/gtest.h>

namespace brenmoor::text {
namespace {

TEST(SplitLines, TakesEveryLineEnd) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(split_lines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(split_lines("a\n"), (Lines{"a"}));
    EXPECT_EQ(split_lines("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(split_lines("\r\n"), (Lines{""}));
    EXPECT_EQ(split_lines(""), Lines{});
}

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

// Capitals in every script, by the system's Unicode tables; letters without
// a one-to-one capital and broken bytes stay as they are.
TEST(ToUpperUtf8, CapitalisesEveryScriptAndKeepsWhatItCannot) {
    const std::pair<std::string, std::string> cases[] = {
        {"autumn 2026", "AUTUMN 2026"},
        {"été", "ÉTÉ"},
        {"осень 2026", "ОСЕНЬ 2026"},
        {"φθινόπωρο", "ΦΘΙΝΌΠΩΡΟ"},
        {"łódź", "ŁÓDŹ"},
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"}, // Deseret, beyond 16 bits
        {"春 2026", "春 2026"},                   // no case
        {"a\xFF"
         "b\xC3",
         "A\xFF"
         "B\xC3"}, // broken bytes kept
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(to_upper_utf8(in), out) << in;
    }
}

} // namespace
} // namespace brenmoor::text
