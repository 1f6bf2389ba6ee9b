/*
 * Tests version_tuple, which turns version text into a triple of its first three digit runs,
 * padding missing parts with zero. It also tests the ordering of those triples, which decides
 * whether a version is newer.
 */
#include "shared/version.h"

#include <gtest/gtest.h>

namespace brenmoor::version {
namespace {

TEST(VersionTuple, FirstThreeDigitRunsPaddedWithZeros) {
    const std::pair<const char*, VersionTriple> cases[] = {
        {"1.1.0", {1, 1, 0}},     {"1.2", {1, 2, 0}},     {"v1.1.1-beta3", {1, 1, 1}},
        {"1.10.0", {1, 10, 0}},   {"1.1.0.9", {1, 1, 0}}, {"2", {2, 0, 0}},
        {"no digits", {0, 0, 0}}, {"", {0, 0, 0}},        {"007.08", {7, 8, 0}},
    };
    for (const auto& [text, triple] : cases) {
        // For example, "v1.1.1-beta3" gives 1, 1, 1 and drops the 3 of beta3 as a fourth run,
        // while "007.08" reads as 7, 8, 0.
        EXPECT_EQ(version_tuple(text), triple) << text;
    }
    // A number too long for an integer stays the largest, never wraps.
    EXPECT_GT(version_tuple("99999999999999999999999.0"), version_tuple("1.1.0"));
}

TEST(VersionTuple, NumericNotTextualComparison) {
    const VersionTriple own = version_tuple("1.1.0");
    EXPECT_FALSE(version_tuple("1.1.0") > own);
    EXPECT_TRUE(version_tuple("1.1.1") > own);
    EXPECT_TRUE(version_tuple("1.10") > own);
    EXPECT_FALSE(version_tuple("1.1.0.9") > own);
    EXPECT_FALSE(version_tuple("1.0.99") > own);
}

} // namespace
} // namespace brenmoor::version
