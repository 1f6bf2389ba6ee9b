/*
 * Tests the hash list text format and the digest helpers. parse_md5_txt reads "name md5 [size]" or
 * "name | md5 | size" lines into a HashList: it lowercases digests, skips comments and keeps a
 * repeated name at its first position. lookup_md5 and lookup_entry try the exact name first, then
 * the first match that ignores case. build_md5_txt writes a comment header and the entries sorted
 * ignoring case, in a form the parser reads back. md5_file hashes a file in pieces with progress
 * calls, and Md5 and Sha256 give the same digest however their input is split.
 */
#include "shared/hashing.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <tuple>

namespace brenmoor::hashing {
namespace {

using testing::TempDir;
using testing::write_file;

// Turns a HashList into (name, md5, size) rows in the list's own order, so a comparison checks
// order as well as content.
std::vector<std::tuple<std::string, std::string, std::optional<std::uint64_t>>>
flatten(const HashList& list) {
    std::vector<std::tuple<std::string, std::string, std::optional<std::uint64_t>>> rows;
    for (const auto& [name, entry] : list.items()) {
        rows.emplace_back(name, entry.md5, entry.size);
    }
    return rows;
}

using Rows = std::vector<std::tuple<std::string, std::string, std::optional<std::uint64_t>>>;

struct ParseCase {
    const char* name;
    const char* text;
    Rows expected;
};

class ParseMd5TxtTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMd5TxtTest, ReadsEntries) {
    EXPECT_EQ(flatten(parse_md5_txt(GetParam().text)), GetParam().expected);
}

// A size is kept only when the third field is all digits and fits in 64 bits; otherwise, as with
// 12kb, -5, 1.5 or 23 digits, the entry stays but its size is empty. A repeated name takes the
// later digest and size but keeps its first position, and a lone CR also ends a line.
INSTANTIATE_TEST_SUITE_P(
    Format, ParseMd5TxtTest,
    ::testing::Values(
        ParseCase{"comments_and_blanks_only", "# a\n\n   \n# b\r\n", {}},
        ParseCase{"space_form",
                  "Patch-J.zip  0123ABCD  1048576\n",
                  {{"Patch-J.zip", "0123abcd", 1048576}}},
        ParseCase{"bar_form_trimmed",
                  "  Patch-J.zip | D41D8CD98F00B204E9800998ECF8427E | 1048576  ",
                  {{"Patch-J.zip", "d41d8cd98f00b204e9800998ecf8427e", 1048576}}},
        ParseCase{"bar_form_keeps_blanks_in_name",
                  "Big Patch.zip | abc | 12",
                  {{"Big Patch.zip", "abc", 12}}},
        ParseCase{"size_not_digits",
                  "a.zip abc 12kb\nb.zip abc -5\nc.zip abc 1.5",
                  {{"a.zip", "abc", std::nullopt},
                   {"b.zip", "abc", std::nullopt},
                   {"c.zip", "abc", std::nullopt}}},
        ParseCase{"size_too_large",
                  "a.zip abc 99999999999999999999999",
                  {{"a.zip", "abc", std::nullopt}}},
        ParseCase{"zero_size", "a.zip abc 0", {{"a.zip", "abc", 0}}},
        ParseCase{"name_alone_ignored", "lonely.zip\n", {}},
        ParseCase{"name_and_bar_gives_empty_md5", "a.zip|", {{"a.zip", "", std::nullopt}}},
        ParseCase{"md5_not_validated", "a.zip NOT-HEX", {{"a.zip", "not-hex", std::nullopt}}},
        ParseCase{"extra_fields_ignored", "a.zip abc 5 extra more", {{"a.zip", "abc", 5}}},
        ParseCase{"every_line_end",
                  "a.zip 1\rb.zip 2\r\nc.zip 3\nd.zip 4",
                  {{"a.zip", "1", std::nullopt},
                   {"b.zip", "2", std::nullopt},
                   {"c.zip", "3", std::nullopt},
                   {"d.zip", "4", std::nullopt}}},
        ParseCase{"duplicate_keeps_first_position",
                  "a.zip old 1\nb.zip bb\na.zip NEW 2\n",
                  {{"a.zip", "new", 2}, {"b.zip", "bb", std::nullopt}}},
        ParseCase{"names_differing_in_case_are_distinct",
                  "A.zip 1\na.zip 2",
                  {{"A.zip", "1", std::nullopt}, {"a.zip", "2", std::nullopt}}},
        ParseCase{"comment_after_whitespace", "   # x.zip abc", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LookupMd5, ExactThenFirstCaseInsensitive) {
    // Two names differ only in case, and other.zip's digest is padded with tabs and mixed in case,
    // which parsing trims and lowercases.
    const HashList list =
        parse_md5_txt("PATCH-J.ZIP AAA\nPatch-J.zip BBB\nother.zip | \t CcC \t\n");
    struct Row {
        const char* archive;
        std::optional<std::string> expected;
    };
    // An exact name wins (Patch-J.zip gives bbb). Otherwise the first match in list order that
    // ignores case wins, so patch-j.zip gives aaa. An empty name matches nothing.
    const Row rows[] = {
        {"patch-j.zip", "aaa"}, {"Patch-J.zip", "bbb"},        {"PATCH-J.ZIP", "aaa"},
        {"OTHER.zip", "ccc"},   {"missing.zip", std::nullopt}, {"", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(lookup_md5(list, row.archive), row.expected) << row.archive;
    }
}

TEST(LookupMd5, EmptyListOrEmptyMd5GivesNothing) {
    EXPECT_EQ(lookup_md5(parse_md5_txt("# only comments\n"), "a.zip"), std::nullopt);
    EXPECT_EQ(lookup_md5(parse_md5_txt("a.zip|"), "a.zip"), std::nullopt);
    // A digest that is empty or only blanks counts as absent for lookup_md5, even with a size
    // present.
    EXPECT_EQ(lookup_md5(parse_md5_txt("a.zip|   |5"), "a.zip"), std::nullopt);
}

TEST(LookupEntry, FindsTheSizeTheWayLookupMd5FindsTheDigest) {
    const HashList list = parse_md5_txt("PATCH-J.ZIP aaa 10\nPatch-J.zip bbb 20\nloose.zip ccc\n");
    ASSERT_NE(lookup_entry(list, "patch-j.zip"), nullptr);
    EXPECT_EQ(lookup_entry(list, "patch-j.zip")->size, 10u);
    EXPECT_EQ(lookup_entry(list, "Patch-J.zip")->size, 20u);
    // lookup_entry returns a pointer into the list or null. An entry parsed without a size field
    // has an empty size.
    EXPECT_EQ(lookup_entry(list, "loose.zip")->size, std::nullopt);
    EXPECT_EQ(lookup_entry(list, "missing.zip"), nullptr);
    EXPECT_EQ(lookup_entry(list, ""), nullptr);
}

// A fixed broken-down time keeps the generated= header line predictable; tm_year counts from 1900
// and tm_mon from zero.
std::tm stamp() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 8;
    t.tm_mday = 3;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

// The four comment lines build_md5_txt writes before any entry, with the stamp as year-month-day
// hours:minutes:seconds.
constexpr const char* HEADER = "# Brenmoor-Vantor\n"
                               "# generated=2026-09-03 07:05:09\n"
                               "# format: filename  md5  size\n"
                               "# hashes cover patches, addons, and wow.exe archives\n";

TEST(BuildMd5Txt, EmptyListIsTheFourCommentLines) {
    EXPECT_EQ(build_md5_txt(HashList{}, stamp()), HEADER);
}

TEST(BuildMd5Txt, SortsIgnoringCaseAndWritesSizes) {
    HashList list;
    list.set("b.zip", {"m1", 10});
    list.set("A.zip", {"m2", std::nullopt});
    list.set("c.zip", {"m3", 0});
    // A.zip sorts first despite its capital. An entry without a size is written as name and digest
    // only, while a size of 0 is still written.
    EXPECT_EQ(build_md5_txt(list, stamp()),
              std::string(HEADER) + "A.zip  m2\nb.zip  m1  10\nc.zip  m3  0\n");
}

// b.ZIP and B.zip are equal when case is ignored, so they stay in the order set() added them: the
// sort must be stable.
TEST(BuildMd5Txt, NamesEqualApartFromCaseKeepTheirOrder) {
    HashList list;
    list.set("b.ZIP", {"1", std::nullopt});
    list.set("B.zip", {"2", std::nullopt});
    list.set("a.zip", {"3", std::nullopt});
    EXPECT_EQ(build_md5_txt(list, stamp()), std::string(HEADER) + "a.zip  3\nb.ZIP  1\nB.zip  2\n");
}

TEST(BuildMd5Txt, RoundTripsThroughTheReader) {
    HashList list;
    list.set("Patch-J.zip", {"d41d8cd98f00b204e9800998ecf8427e", 1048576});
    list.set("Big Patch.zip", {"0123456789abcdef0123456789abcdef", 42});
    list.set("Brenmoor-Vantor.exe", {"ffffffffffffffffffffffffffffffff", std::nullopt});
    list.set("Tab\tName.zip", {"abababababababababababababababab", 7});

    // Called without a stamp; the header is all comments, so the reader skips it whatever time it
    // holds.
    const HashList read = parse_md5_txt(build_md5_txt(list));

    // ASSERT on the count first so a missing or extra entry stops the test before the per-name
    // checks.
    ASSERT_EQ(read.size(), list.size());
    for (const auto& [name, entry] : list.items()) {
        const HashEntry* found = read.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(*found, entry) << name;
    }
    // A name containing a blank is written in the bar form, which the reader splits on bars, so
    // the blank survives.
    EXPECT_NE(build_md5_txt(list).find("Big Patch.zip | 0123456789abcdef0123456789abcdef | 42\n"),
              std::string::npos);
}

TEST(Md5File, KnownDigestsAndProgress) {
    TempDir dir;
    write_file(dir / "empty", "");
    write_file(dir / "abc", "abc");
    // A little over two 1048576-byte pieces, filled with a repeating byte pattern so that the
    // digest depends on every position.
    std::string big(2500000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 31 + 7);
    }
    write_file(dir / "big", big);

    std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
    const auto record = [&](std::uint64_t done, std::uint64_t total) {
        calls.emplace_back(done, total);
    };

    EXPECT_EQ(md5_file(dir / "empty", record), "d41d8cd98f00b204e9800998ecf8427e");
    // An empty file makes no progress calls at all.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(md5_file(dir / "abc"), "900150983cd24fb0d6963f7d28e17f72");

    const std::string whole = md5_file(dir / "big", record);
    // Progress is reported after each default 1048576-byte piece with the total each time: two
    // full pieces, then the 402848-byte tail reaching 2500000.
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{
                         {1048576, 2500000}, {2097152, 2500000}, {2500000, 2500000}}));
    // The piece size changes how often progress is reported, never the digest.
    EXPECT_EQ(md5_file(dir / "big", {}, 4096), whole);
    Md5 streamed;
    // Feeding the same bytes as 1000 bytes and then the rest gives the file digest, so the split
    // point does not change the result.
    streamed.update(big.data(), 1000);
    streamed.update(big.data() + 1000, big.size() - 1000);
    EXPECT_EQ(streamed.hex_digest(), whole);
}

TEST(Sha256, KnownDigestsWholeOrInPieces) {
    Sha256 empty;
    EXPECT_EQ(empty.hex_digest(),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::string abc = "abc";
    Sha256 pieces;
    // "abc" fed as 1 byte and then 2 must give the digest of the whole text.
    pieces.update(abc.data(), 1);
    pieces.update(abc.data() + 1, 2);
    EXPECT_EQ(pieces.hex_digest(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Md5File, MissingFileThrows) {
    TempDir dir;
    // A missing file throws instead of giving an empty or default digest.
    EXPECT_ANY_THROW(md5_file(dir / "missing.zip"));
}

} // namespace
} // namespace brenmoor::hashing
