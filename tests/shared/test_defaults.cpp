/*
 * Checks the launcher's built-in configuration and how a downloaded launcher document is laid over
 * it. default_launcher_config() must build a new JSON object on each call, with the key order,
 * nested values and file entries pinned here. parse_launcher_config() parses text and treats an
 * empty top level as no overrides. It deep-merges an object onto the built-in and refuses
 * documents beyond LAUNCHER_CONFIG_LIMITS by throwing DocumentTooLarge. keys_of reads keys in
 * stored order, so every comparison of keys checks their order as well as their presence.
 */
#include "shared/defaults.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brenmoor::defaults {
namespace {

// Collects keys in iteration order, so an EXPECT_EQ against a vector checks both which keys exist
// and where each one sits.
std::vector<std::string> keys_of(const Json& map) {
    std::vector<std::string> keys;
    for (const auto& item : map.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

// The built-in keys keep this fixed order; a merged document keeps these positions and appends
// unknown keys after them, as PartialDocumentsLayOverBuiltIn shows.
TEST(DefaultConfig, TopLevelKeysInDocumentOrder) {
    EXPECT_EQ(
        keys_of(default_launcher_config()),
        (std::vector<std::string>{"serverName", "launcherVersion", "realmlist", "baseUrl",
                                  "mirrors", "links", "branding", "status", "realmCheck", "news",
                                  "cleanDataFolder", "dataKeepFiles", "launcherUpdate", "files"}));
}

TEST(DefaultConfig, BuiltInValues) {
    const Json config = default_launcher_config();
    const std::string base(DEFAULT_BASE_URL);
    const std::string plain(DEFAULT_PLAIN_URL);

    EXPECT_EQ(config["serverName"], "Brenmoor-Vantor");
    EXPECT_EQ(config["launcherVersion"], std::string(LAUNCHER_VERSION));
    // rfind starting at position 0 can only match at the very start, so this checks that the
    // realmlist value begins with the command prefix without pinning the host that follows.
    EXPECT_EQ(config["realmlist"].get<std::string>().rfind("set realmlist ", 0), 0u);
    EXPECT_EQ(config["mirrors"], Json::array({base, plain}));
    EXPECT_EQ(keys_of(config["links"]),
              (std::vector<std::string>{"website", "register", "donate", "store", "news", "vote",
                                        "discord"}));
    EXPECT_EQ(config["links"]["website"], base + "/");
    EXPECT_EQ(config["links"]["discord"], base + "/");
    EXPECT_EQ(config["links"]["register"], base + "/register");
    EXPECT_EQ(config["branding"]["logo"], base + "/launcher/logo.png");
    EXPECT_EQ(config["branding"]["accentColor"], "#C9A227");
    // Compared through dump() so that key order and number kinds count too: timeout must stay the
    // float 1.5, and the ports and interval must stay integers.
    EXPECT_EQ(config["realmCheck"].dump(), Json({{"host", std::string(DEFAULT_REALM_HOST)},
                                                 {"worldPort", 8085},
                                                 {"authPort", 3724},
                                                 {"timeout", 1.5},
                                                 {"interval", 20}})
                                               .dump());
    EXPECT_EQ(config["dataKeepFiles"].size(), 9u);
    EXPECT_EQ(config["dataKeepFiles"][7], "Patch-J.mpq");
    EXPECT_EQ(config["launcherUpdate"]["md5"], "");
    EXPECT_EQ(config["launcherUpdate"]["urls"],
              Json::array({base + "/launcher/Brenmoor-Vantor.exe"}));
    EXPECT_EQ(config["news"].size(), 2u);
    EXPECT_EQ(config["news"][0]["url"], base + "/news");
}

TEST(DefaultConfig, FileEntries) {
    struct Row {
        const char* id;
        const char* archive;
        const char* destination;
        bool optional;
        bool close_wow;
    };
    // Row i describes files[i]. Only wow.zip is optional and unpacks to '.', and the two
    // Interface/AddOns archives are the only rows with closeWow false.
    const Row rows[] = {
        {"patch-j", "Patch-J.zip", "Data", false, true},
        {"patch-w", "Patch-W.zip", "Data", false, true},
        {"wow", "wow.zip", ".", true, true},
        {"aio", "AIO_Client.zip", "Interface/AddOns", false, false},
        {"retailui", "RetailUI.zip", "Interface/AddOns", false, false},
    };
    const Json files = default_launcher_config()["files"];
    // ASSERT rather than EXPECT: on a count mismatch the loop below would index files[i] past the
    // end of the list.
    ASSERT_EQ(files.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Json& entry = files[i];
        EXPECT_EQ(keys_of(entry),
                  (std::vector<std::string>{"id", "archive", "destination", "hashCheck", "optional",
                                            "closeWow", "urls"}));
        EXPECT_EQ(entry["id"], rows[i].id);
        EXPECT_EQ(entry["archive"], rows[i].archive);
        EXPECT_EQ(entry["destination"], rows[i].destination);
        EXPECT_EQ(entry["hashCheck"], true);
        EXPECT_EQ(entry["optional"], rows[i].optional);
        EXPECT_EQ(entry["closeWow"], rows[i].close_wow);
        // Each entry lists two URLs in a fixed order: the archive name under DEFAULT_BASE_URL
        // first, then under DEFAULT_PLAIN_URL.
        EXPECT_EQ(entry["urls"],
                  Json::array({std::string(DEFAULT_BASE_URL) + "/" + rows[i].archive,
                               std::string(DEFAULT_PLAIN_URL) + "/" + rows[i].archive}));
    }
}

// Changes to one returned config must not reach the next call. DEFAULT_FILES still holding 5 shows
// that clearing the copy's files left the source table alone.
TEST(DefaultConfig, EveryCallIsIndependent) {
    Json first = default_launcher_config();
    first["files"].clear();
    first["news"].push_back("extra");
    first["dataKeepFiles"][0] = "changed";
    first["links"]["store"] = "changed";

    const Json second = default_launcher_config();
    EXPECT_EQ(second["files"].size(), 5u);
    EXPECT_EQ(second["news"].size(), 2u);
    EXPECT_EQ(second["dataKeepFiles"][0], "common.MPQ");
    EXPECT_NE(second["links"]["store"], "changed");
    EXPECT_EQ(DEFAULT_FILES.size(), 5u);
}

// An empty object and each empty JSON value (null, [], false, 0 and empty text) count as no
// overrides, so the result equals the built-in byte for byte.
TEST(LauncherDocument, EmptyObjectAndEmptyValuesGiveBuiltIn) {
    const std::string built_in = default_launcher_config().dump();
    for (const char* text : {"{}", "null", "[]", "false", "0", "\"\""}) {
        EXPECT_EQ(parse_launcher_config(text).dump(), built_in) << text;
    }
}

// Any other non-object top level is refused with MergeError. Text that does not parse at all
// raises the parser's own parse_error instead of falling back to the built-in.
TEST(LauncherDocument, NonObjectTopLevelsFail) {
    for (const char* text : {"[1]", "true", "3", "\"x\""}) {
        EXPECT_THROW(parse_launcher_config(text), documents::MergeError) << text;
    }
    EXPECT_THROW(parse_launcher_config("{\"files\": "), Json::parse_error);
}

TEST(LauncherDocument, PartialDocumentsLayOverBuiltIn) {
    const Json built_in = default_launcher_config();

    const Json store_only = parse_launcher_config(R"({"links":{"store":"https://shop.example/"}})");
    EXPECT_EQ(store_only["links"]["store"], "https://shop.example/");
    EXPECT_EQ(store_only["links"]["vote"], built_in["links"]["vote"]);
    // Still seven link keys: a nested object merges key by key instead of replacing the whole
    // links map.
    EXPECT_EQ(store_only["links"].size(), 7u);

    const Json interval = parse_launcher_config(R"({"realmCheck":{"interval":3}})");
    EXPECT_EQ(interval["realmCheck"]["interval"], 3);
    EXPECT_EQ(interval["realmCheck"]["worldPort"], 8085);

    // An explicit empty list replaces the built-in list whole, and an explicit null replaces the
    // value. Only an empty top level is skipped as no overrides.
    const Json no_files = parse_launcher_config(R"({"files":[],"news":null})");
    EXPECT_TRUE(no_files["files"].empty());
    EXPECT_TRUE(no_files["news"].is_null());

    const Json extra_key = parse_launcher_config(R"({"discordInvite":"abc"})");
    // The unknown key is kept and placed after the built-in ones, so the first key is still the
    // built-in's first and the new key is last.
    EXPECT_EQ(extra_key.items().begin().key(), "serverName");
    EXPECT_EQ(extra_key["discordInvite"], "abc");
    EXPECT_EQ(std::prev(extra_key.end()).key(), "discordInvite");
}

// --- documents from a hostile server ----------------------------------------------

// `count` distinct short keys in one object: ordered maps insert each in
// linear time, so parsed naively this runs for hours.
std::string wide_object(std::size_t count) {
    std::string text = "{";
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (std::size_t i = 0; i < count; ++i) {
        std::string key;
        // Writes i in base 62, least significant digit first; the key.empty() test still gives i =
        // 0 one letter. E.g. i = 63: 63 % 62 = 1 gives 'b', then n = 1 gives 'b' again, so "bb",
        // and each i gets a distinct key.
        for (std::size_t n = i; key.empty() || n > 0; n /= letters.size()) {
            key += letters[n % letters.size()];
        }
        text += (i == 0 ? "\"" : ",\"") + key + "\":0";
    }
    return text + "}";
}

// Wraps depth - 1 brackets in one object, so nested(3) is {"news":[[]]}, three levels counting the
// object. depth must be at least 1, or depth - 1 wraps around to a huge count.
std::string nested(std::size_t depth) {
    return "{\"news\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

TEST(LauncherDocument, RefusedBeyondItsLimitsBeforeItCostsTimeOrStack) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Each case lies just past one limit or far beyond it. The far cases would cost great time or
    // nesting if parsed first, so throwing here shows the refusal comes early. The too-large case
    // is max_bytes of padding plus the wrapping characters.
    const Case refused[] = {
        // Half a million keys, still under the size limit.
        {"very wide", wide_object(500000)},
        {"one key too many in one object", wide_object(LAUNCHER_CONFIG_LIMITS.max_object_keys + 1)},
        {"deeply nested", nested(200000)},
        {"one level too deep", nested(LAUNCHER_CONFIG_LIMITS.max_depth + 1)},
        {"too large", "{\"news\":\"" + std::string(LAUNCHER_CONFIG_LIMITS.max_bytes, 'x') + "\"}"},
    };
    for (const Case& c : refused) {
        EXPECT_THROW(parse_launcher_config(c.text), documents::DocumentTooLarge) << c.name;
    }

    std::string many_small_maps = "{\"news\":[";
    // No single object is wide, but max_keys / 4 + 1 objects of four keys exceed max_keys in
    // total. E.g. max_keys = 10 gives 3 objects and 12 keys, so the whole-document key limit must
    // trigger.
    for (std::size_t i = 0; i <= LAUNCHER_CONFIG_LIMITS.max_keys / 4; ++i) {
        many_small_maps += std::string(i == 0 ? "" : ",") + R"({"a":1,"b":2,"c":3,"d":4})";
    }
    many_small_maps += "]}";
    EXPECT_THROW(parse_launcher_config(many_small_maps), documents::DocumentTooLarge);

    // At the limits a document still loads.
    EXPECT_EQ(parse_launcher_config(nested(LAUNCHER_CONFIG_LIMITS.max_depth))["news"].size(), 1u);
    // Exactly max_object_keys new keys are accepted, and the size grows by that count, so every
    // key was added and none replaced a built-in key.
    EXPECT_EQ(parse_launcher_config(wide_object(LAUNCHER_CONFIG_LIMITS.max_object_keys)).size(),
              default_launcher_config().size() + LAUNCHER_CONFIG_LIMITS.max_object_keys);
}

} // namespace
} // namespace brenmoor::defaults
