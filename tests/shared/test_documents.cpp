/*
 * Exercises the shared JSON document helpers: deep_merge lays one object over another, load_json
 * reads a file and merges it over a fallback, and format_json and save_json write the indented
 * form. The merge table fixes the rules: objects merge key by key, other values replace whole,
 * replaced keys keep their place, new keys are appended, and an empty extra changes nothing.
 * load_json must return the fallback for any file it cannot read as an object. Saving must write
 * exact bytes with platform line ends, replace the file whole and keep the old file when writing
 * fails.
 */
#include "shared/documents.h"
#include "shared/text.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::documents {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

// One row of the merge table: base, extra and expected are JSON texts, and name becomes the
// instantiated test's suffix.
struct MergeCase {
    const char* name;
    const char* base;
    const char* extra;
    const char* expected;
};

class DeepMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(DeepMergeTest, LaysExtraOverBase) {
    const MergeCase& c = GetParam();
    const Json base = Json::parse(c.base);
    const Json extra = Json::parse(c.extra);
    // Copies are taken before the call so the test can show that deep_merge left both inputs
    // unchanged.
    const Json base_before = base;
    const Json extra_before = extra;

    const Json merged = deep_merge(base, extra);

    // dump() compares key order as well as values.
    EXPECT_EQ(merged.dump(), Json::parse(c.expected).dump());
    EXPECT_EQ(base.dump(), base_before.dump()) << "base must not change";
    EXPECT_EQ(extra.dump(), extra_before.dump()) << "extra must not change";
}

// replaced_key_keeps_place shows b staying second even though extra lists d first. The last seven
// rows are empty extras of every kind, and each leaves the base as it was.
INSTANTIATE_TEST_SUITE_P(
    Rules, DeepMergeTest,
    ::testing::Values(
        MergeCase{"nested_maps_merge", R"({"a":{"b":1,"c":2}})", R"({"a":{"b":3}})",
                  R"({"a":{"b":3,"c":2}})"},
        MergeCase{"list_replaced_whole", R"({"k":[1,2]})", R"({"k":[3]})", R"({"k":[3]})"},
        MergeCase{"scalar_replaces_map", R"({"k":{"x":1}})", R"({"k":5})", R"({"k":5})"},
        MergeCase{"null_replaces_map", R"({"k":{"x":1}})", R"({"k":null})", R"({"k":null})"},
        MergeCase{"map_replaces_scalar", R"({"k":1})", R"({"k":{"x":1}})", R"({"k":{"x":1}})"},
        MergeCase{"new_keys_appended", R"({"a":1})", R"({"z":2})", R"({"a":1,"z":2})"},
        MergeCase{"replaced_key_keeps_place", R"({"a":1,"b":2,"c":3})", R"({"d":4,"b":9})",
                  R"({"a":1,"b":9,"c":3,"d":4})"},
        MergeCase{"deep_new_key_appended", R"({"m":{"a":{"x":1}}})", R"({"m":{"a":{"y":2},"b":3}})",
                  R"({"m":{"a":{"x":1,"y":2},"b":3}})"},
        MergeCase{"empty_map_extra", R"({"a":1})", R"({})", R"({"a":1})"},
        MergeCase{"null_extra", R"({"a":1})", "null", R"({"a":1})"},
        MergeCase{"false_extra", R"({"a":1})", "false", R"({"a":1})"},
        MergeCase{"zero_extra", R"({"a":1})", "0", R"({"a":1})"},
        MergeCase{"zero_float_extra", R"({"a":1})", "0.0", R"({"a":1})"},
        MergeCase{"empty_text_extra", R"({"a":1})", R"("")", R"({"a":1})"},
        MergeCase{"empty_list_extra", R"({"a":1})", "[]", R"({"a":1})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only zero numbers, false and empty values count as empty. true, -1, 0.5, a non-empty list or
// non-empty text are refused with MergeError.
TEST(DeepMerge, NonMapExtraFails) {
    const Json base = Json::parse(R"({"a":1})");
    for (const char* extra : {"[1]", "true", "7", "-1", "0.5", R"("text")"}) {
        EXPECT_THROW(deep_merge(base, Json::parse(extra)), MergeError) << extra;
    }
}

// Growing the result's nested list leaves base's list at one element, so the result holds its own
// data rather than sharing base's.
TEST(DeepMerge, ResultIsIndependentOfArguments) {
    const Json base = Json::parse(R"({"m":{"list":[1]}})");
    Json merged = deep_merge(base, Json::object());
    merged["m"]["list"].push_back(2);
    EXPECT_EQ(base["m"]["list"].size(), 1u);
}

struct LoadCase {
    const char* name;
    std::string content; // empty: no file at all
};

class LoadJsonFallbackTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadJsonFallbackTest, GivesTheFallback) {
    TempDir dir;
    const auto path = dir / "settings.json";
    // Empty content writes no file, so the missing row tests the absent path. Every other row
    // writes damaged or non-object text.
    if (!GetParam().content.empty()) {
        write_file(path, GetParam().content);
    }
    const Json fallback = Json::parse(R"({"wow_exe":"","installed":{},"auto_update":false})");
    // Each damaged form, including a leading byte order mark and invalid UTF-8, must give exactly
    // the fallback, key order included.
    EXPECT_EQ(load_json(path, fallback).dump(), fallback.dump());
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, LoadJsonFallbackTest,
    ::testing::Values(LoadCase{"missing", ""}, LoadCase{"list", "[1, 2]"},
                      LoadCase{"string", "\"text\""}, LoadCase{"null", "null"},
                      LoadCase{"invalid_json", "{\"auto_update\": tru"},
                      LoadCase{"byte_order_mark", "\xEF\xBB\xBF{\"auto_update\": true}"},
                      LoadCase{"invalid_utf8", "{\"wow_exe\": \"C:\\\\Games\\\\\xC3(\"}"},
                      LoadCase{"only_whitespace", "  \n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadJson, FileValuesWinAndExtraKeysFollow) {
    TempDir dir;
    write_file(dir / "settings.json", R"({"custom": [1], "auto_update": true})");
    const Json fallback = Json::parse(R"({"wow_exe":"","installed":{},"auto_update":false})");

    const Json loaded = load_json(dir / "settings.json", fallback);

    // Fallback keys keep their order and take the file's values where given; keys only in the
    // file, like custom, follow after them.
    EXPECT_EQ(loaded.dump(), R"({"wow_exe":"","installed":{},"auto_update":true,"custom":[1]})");
}

TEST(LoadJson, FolderInsteadOfFileGivesFallback) {
    TempDir dir;
    std::filesystem::create_directory(dir / "settings.json");
    // A directory at the path is treated like an unreadable file and gives the fallback instead of
    // throwing.
    EXPECT_EQ(load_json(dir / "settings.json", Json::object({{"a", 1}})).dump(), R"({"a":1})");
}

TEST(FormatJson, MatchesTheDocumentForm) {
    const Json data = Json::parse(
        R"({"wow_exe":"C:/Spiele/Jöhn/Wow.exe","installed":{},"list":[],"n":1.5,"auto_update":false,"nested":{"k":[1,"x"]}})");

    // Two-space indent, ": " after keys, empty containers as {} and [], non-ASCII as raw UTF-8,
    // and no line feed after the closing brace.
    EXPECT_EQ(format_json(data), "{\n"
                                 "  \"wow_exe\": \"C:/Spiele/J\xC3\xB6hn/Wow.exe\",\n"
                                 "  \"installed\": {},\n"
                                 "  \"list\": [],\n"
                                 "  \"n\": 1.5,\n"
                                 "  \"auto_update\": false,\n"
                                 "  \"nested\": {\n"
                                 "    \"k\": [\n"
                                 "      1,\n"
                                 "      \"x\"\n"
                                 "    ]\n"
                                 "  }\n"
                                 "}");
    // With true as the second argument non-ASCII is escaped, and a character beyond the basic
    // plane becomes a surrogate pair.
    EXPECT_EQ(format_json(Json::parse(R"({"t":"Jöhn \u2014 \ud83d\ude00"})"), true),
              "{\n  \"t\": \"J\\u00f6hn \\u2014 \\ud83d\\ude00\"\n}");
    EXPECT_EQ(format_json(Json::parse(R"({"c":"a\tb\u0001"})")), "{\n  \"c\": \"a\\tb\\u0001\"\n}");
}

TEST(SaveJson, WritesExactBytesWithoutTrailingLineFeed) {
    TempDir dir;
    // Neither deep nor er exists yet, so save_json must create the missing parent folders.
    const auto path = dir / "deep" / "er" / "settings.json";
    const Json data = Json::parse(R"({"wow_exe":"D:/Jöhn Dœ/Wow.exe","auto_update":true})");

    save_json(path, data);

    const std::string lf =
        "{\n  \"wow_exe\": \"D:/J\xC3\xB6hn D\xC5\x93/Wow.exe\",\n  \"auto_update\": true\n}";
#ifdef _WIN32
    // On Windows each line feed is written as CR LF, and in both forms nothing follows the final
    // brace.
    EXPECT_EQ(read_file(path), "{\r\n  \"wow_exe\": \"D:/J\xC3\xB6hn D\xC5\x93/Wow.exe\",\r\n  "
                               "\"auto_update\": true\r\n}");
#else
    EXPECT_EQ(read_file(path), lf);
#endif
    // Reading the file back gives the same object, so line ends and UTF-8 survive the round trip.
    EXPECT_EQ(load_json(path, Json::object()).dump(), data.dump());
}

TEST(SaveJson, AsciiFormEscapesNonAscii) {
    TempDir dir;
    save_json_ascii(dir / "launcher.json", Json::parse(R"({"title":"Drachenfürst"})"));
    const std::string bytes = read_file(dir / "launcher.json");
    EXPECT_NE(bytes.find("Drachenf\\u00fcrst"), std::string::npos);
    for (unsigned char c : bytes) {
        EXPECT_LT(c, 0x80);
    }
}

TEST(SaveJson, ReplacesWholeFileAndLeavesNoTemporary) {
    TempDir dir;
    const auto path = dir / "settings.json";
    // The old 4096-byte file is longer than the new content, so any leftover tail would show in
    // the comparison.
    write_file(path, std::string(4096, 'x'));

    save_json(path, Json::parse(R"({"a":1})"));

    EXPECT_EQ(read_file(path), text::with_platform_line_ends("{\n  \"a\": 1\n}"));
    // Exactly one entry in the folder: any intermediate file save_json writes is gone afterwards.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(SaveJson, FailureKeepsThePreviousFile) {
    TempDir dir;
    const auto path = dir / "settings.json";
    save_json(path, Json::parse(R"({"wow_exe":"C:/Games/Wow.exe"})"));
    const std::string before = read_file(path);

    Json broken = Json::object();
    // Bytes that are not valid UTF-8 make writing throw; the earlier file must then be unchanged
    // byte for byte.
    broken["wow_exe"] = std::string("\xFF\xFE not UTF-8");
    EXPECT_ANY_THROW(save_json(path, broken));

    EXPECT_EQ(read_file(path), before);
}

TEST(SaveJson, BareFileNameWritesIntoWorkingFolder) {
    TempDir dir;
    // The bare name resolves against the working folder, which cwd sets to dir for this scope, so
    // the file must appear inside dir.
    testing::ScopedCwd cwd(dir.path());
    save_json("plain.json", Json::object({{"a", 1}}));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "plain.json"));
}

} // namespace
} // namespace brenmoor::documents
