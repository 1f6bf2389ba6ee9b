/*
 * Unit tests for the publisher's helpers: the default server configuration, guessing file settings
 * from a name, resolving a file or the public folder, scanning the public folder for unlisted
 * archives, building the launcher payload, and the archive-name rule. Most tests are tables
 * checked in a loop, with the row named in the failure message. HOME and the working folder change
 * only through scoped helpers, so each change lasts only for the test that makes it.
 */
#include "shared/platform/encoding.h"
#include "shared/publish/publisher.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::publisher {
namespace {

using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Collects keys in iteration order. The tests compare these lists in order, so they rely on Json
// keeping insertion order.
std::vector<std::string> keys_of(const Json& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) {
        keys.push_back(key);
    }
    return keys;
}

TEST(DefaultServerConfig, LauncherKeysThenThePublisherKeys) {
    // The expected order is every launcher default key, followed by the six keys only the
    // publisher uses.
    std::vector<std::string> expected = keys_of(defaults::default_launcher_config());
    for (const char* key : {"publicFolder", "autoRefresh", "autoRefreshMinutes", "launcherExePath",
                            "logoPath", "bannerPath"}) {
        expected.push_back(key);
    }
    ServerConfig config = default_server_config();
    EXPECT_EQ(keys_of(config), expected);
    EXPECT_EQ(config["publicFolder"], defaults::DEFAULT_PUBLIC_FOLDER);
    EXPECT_EQ(config["autoRefresh"], true);
    EXPECT_EQ(config["autoRefreshMinutes"], 60);
    EXPECT_EQ(config["launcherExePath"], "");
    EXPECT_TRUE(config["logoPath"].get<std::string>().ends_with("logo.png"));
    EXPECT_EQ(config["bannerPath"], "");

    // Clearing the files list of one result must leave the list of a later call untouched, so each
    // call builds its own object.
    config["files"].clear();
    EXPECT_FALSE(default_server_config()["files"].empty()) << "each call is independent";
}

TEST(GuessFileMeta, FirstMatchingRuleDecides) {
    struct Row {
        const char* name;
        const char* destination;
        bool hash_check;
        bool optional;
        bool close_wow;
    };
    // Each row names the rule that should decide it. Later rows of a rule probe where an earlier
    // rule wins or a later one takes over. Launcher.zip contains launcher but is not .exe, so the
    // .zip rule decides. Big Patch.zip has a blank, not the Patch- form, so it is an add-on.
    // Patch-Z.txt misses the patch rule and lands in the fallback with no hash check.
    const Row rows[] = {
        {"my-launcher.exe", "launcher", true, true, false},     // rule 1
        {"Brenmoor Vantor.exe", "launcher", true, true, false}, // rule 1, exact names
        {"BRENMOOR-VANTOR.EXE", "launcher", true, true, false},
        {"patch-launcher.exe", "launcher", true, true, false}, // rule 1 before rule 2
        {"Patch-Z.zip", "Data", true, false, true},            // rule 2
        {"WoW.exe", ".", true, true, true},                    // rule 3
        {"wow.zip", ".", true, true, true},
        {"wowhead-notes.txt", ".", true, true, true},
        {"RetailUI.zip", "Interface/AddOns", true, false, false}, // rule 4
        {"Launcher.zip", "Interface/AddOns", true, false, false}, // rule 1 needs .exe
        {"Big Patch.zip", "Interface/AddOns", true, false, false},
        {"readme.exe", ".", false, true, false}, // rule 5
        {"Patch-Z.txt", ".", false, true, false},
    };
    for (const Row& row : rows) {
        const Json expected = {{"destination", row.destination},
                               {"hashCheck", row.hash_check},
                               {"optional", row.optional},
                               {"closeWow", row.close_wow}};
        EXPECT_EQ(guess_file_meta(row.name), expected) << row.name;
    }
}

TEST(ExistingFile, AcceptsOnlyAnExistingRegularFile) {
    TempDir temp;
    write_file(temp / "launcher.exe", "MZ");
    std::filesystem::create_directories(temp / "folder");
    // HOME points at the temporary folder, so ~/launcher.exe resolves to the file written above.
    const ScopedEnv home("HOME", platform::path_to_utf8(temp.path()));
    const std::string file = platform::path_to_utf8(temp / "launcher.exe");

    struct Row {
        std::string value;
        bool found;
    };
    // The rows show the parsing order. Outer blanks are trimmed first, then quotes are stripped,
    // and blanks inside the quotes stay, so the last row names a path with a leading blank. Empty,
    // blank-only and quotes-only values, dot names, a folder and a missing file all give no value.
    const Row rows[] = {
        {file, true},
        {"  \"" + file + "\"  ", true}, // blanks, then quotes
        {"\"\"" + file + "\"", true},
        {"~/launcher.exe", true},
        {"", false},
        {"   ", false},
        {"\"\"", false},
        {".", false},
        {"..", false},
        {platform::path_to_utf8(temp / "folder"), false},
        {platform::path_to_utf8(temp / "missing.exe"), false},
        {"\" " + file + " \"", false}, // blanks inside the quotes stay
    };
    for (const Row& row : rows) {
        EXPECT_EQ(existing_file(row.value).has_value(), row.found) << "[" << row.value << "]";
    }
    // Every overload resolves to the same path; a Json that is null or a number gives no value
    // rather than an error.
    EXPECT_EQ(existing_file("~/launcher.exe"), temp / "launcher.exe");
    EXPECT_EQ(existing_file(std::string_view("~/launcher.exe")), temp / "launcher.exe");
    EXPECT_EQ(existing_file(temp / "launcher.exe"), temp / "launcher.exe");
    EXPECT_EQ(existing_file(Json(file)), temp / "launcher.exe");
    EXPECT_EQ(existing_file(Json()), std::nullopt);
    EXPECT_EQ(existing_file(Json(42)), std::nullopt);
}

TEST(PublicDir, AsWrittenWithHomeExpandedAndTheWorkingFolderForNothing) {
    TempDir temp;
    // The working folder is the temporary folder, which the current-path expectations compare
    // against; relative values stay relative and are not joined to it.
    const ScopedCwd cwd(temp.path());
    const ScopedEnv home("HOME", "/home/operator");
    // Builds a configuration that holds only publicFolder, or nothing at all when the value is
    // absent.
    const auto with = [](const std::optional<Json>& value) {
        ServerConfig config = Json::object();
        if (value) {
            config["publicFolder"] = *value;
        }
        return public_dir(config);
    };
    EXPECT_EQ(with(""), std::filesystem::current_path());
    EXPECT_EQ(with(std::nullopt), std::filesystem::current_path());
    EXPECT_EQ(with("~/www"), std::filesystem::path("/home/operator") / "www");
    EXPECT_EQ(with("/srv/site"), std::filesystem::path("/srv/site"));
    EXPECT_EQ(with("relative/site"), std::filesystem::path("relative/site"));
}

class ScanPublicZips : public ::testing::Test {
protected:
    // Lists one archive and gives a base URL ending in two slashes. The expected addresses have
    // exactly one slash before the name, so trailing slashes are dropped.
    void SetUp() override {
        config = Json::object();
        config["publicFolder"] = platform::path_to_utf8(temp.path());
        config["baseUrl"] = "http://127.0.0.1:8080//";
        config["files"] = Json::array({Json{{"id", "patch-j"}, {"archive", "Patch-J.zip"}}});
    }

    TempDir temp;
    ServerConfig config;
};

TEST_F(ScanPublicZips, AppendsUnlistedArchivesAndExecutablesByNameIgnoringCase) {
    // Only regular files ending in .zip or .exe, in any letter case, are taken. notes.txt,
    // archive.zip.bak, the bare .zip and the folder.zip directory are skipped. PATCH-J.ZIP is
    // skipped because Patch-J.zip is already listed, compared ignoring case.
    for (const char* name : {"zeta.zip", "Big Patch.zip", "PATCH-J.ZIP", "notes.txt", "Tool.EXE",
                             "archive.zip.bak", ".zip", "alpha.Zip"}) {
        write_file(temp / name, "x");
    }
    std::filesystem::create_directories(temp / "folder.zip");
    // Kept to prove that scan_public_zips returns a new list and leaves config as it was.
    const ServerConfig before = config;

    const Json files = scan_public_zips(config);

    EXPECT_EQ(config, before) << "the configuration is not changed";
    // The listed entry stays first and unchanged. New entries follow, sorted ignoring case (alpha,
    // Big, Tool, zeta). Each id is the lowercased stem with blanks turned into hyphens, the
    // settings are those guess_file_meta gives, and there is one URL under the base.
    const Json expected = Json::array({
        config["files"][0],
        {{"id", "alpha"},
         {"archive", "alpha.Zip"},
         {"destination", "Interface/AddOns"},
         {"hashCheck", true},
         {"optional", false},
         {"closeWow", false},
         {"urls", {"http://127.0.0.1:8080/alpha.Zip"}}},
        {{"id", "big-patch"},
         {"archive", "Big Patch.zip"},
         {"destination", "Interface/AddOns"},
         {"hashCheck", true},
         {"optional", false},
         {"closeWow", false},
         {"urls", {"http://127.0.0.1:8080/Big Patch.zip"}}},
        {{"id", "tool"},
         {"archive", "Tool.EXE"},
         {"destination", "."},
         {"hashCheck", false},
         {"optional", true},
         {"closeWow", false},
         {"urls", {"http://127.0.0.1:8080/Tool.EXE"}}},
        {{"id", "zeta"},
         {"archive", "zeta.zip"},
         {"destination", "Interface/AddOns"},
         {"hashCheck", true},
         {"optional", false},
         {"closeWow", false},
         {"urls", {"http://127.0.0.1:8080/zeta.zip"}}},
    });
    EXPECT_EQ(files, expected) << files.dump(2);
}

TEST_F(ScanPublicZips, MissingFolderOrListGiveTheListAsItIs) {
    // A missing folder gives the files list back unchanged.
    config["publicFolder"] = platform::path_to_utf8(temp / "missing");
    EXPECT_EQ(scan_public_zips(config), config["files"]);

    config.erase("files");
    EXPECT_EQ(scan_public_zips(config), Json::array());

    // Without baseUrl, each URL is just a slash and the archive name.
    config.erase("baseUrl");
    config["publicFolder"] = platform::path_to_utf8(temp.path());
    write_file(temp / "a.zip", "x");
    EXPECT_EQ(scan_public_zips(config)[0]["urls"], Json::array({"/a.zip"}));
}

class LauncherPayload : public ::testing::Test {
protected:
    ServerConfig config = default_server_config();
    hashing::HashList no_hashes;
};

TEST_F(LauncherPayload, PublishesExactlyTheLauncherKeysInTheirOrder) {
    // Keys the launcher does not know, such as these operator-only ones, are left out of the
    // payload.
    config["lastPublished"] = "2026-01-01 00:00:00";
    config["operatorNote"] = "not for players";
    const LauncherConfig payload = launcher_payload(config, no_hashes);
    EXPECT_EQ(keys_of(payload), keys_of(defaults::default_launcher_config()));
}

TEST_F(LauncherPayload, ScalarsAreTakenEvenWhenEmpty) {
    // An empty string is published as given; only a missing key falls back to the built-in value.
    config["serverName"] = "";
    config["realmlist"] = "set realmlist 127.0.0.1";
    config.erase("launcherVersion");
    const LauncherConfig payload = launcher_payload(config, no_hashes);
    EXPECT_EQ(payload["serverName"], "");
    EXPECT_EQ(payload["realmlist"], "set realmlist 127.0.0.1");
    EXPECT_EQ(payload["launcherVersion"], defaults::LAUNCHER_VERSION);
}

TEST_F(LauncherPayload, MirrorsFallBackToBaseUrlAlone) {
    config["baseUrl"] = "http://127.0.0.1:8080/";
    // An empty list, null and a plain string all count as no mirrors, as does a missing key below,
    // and each gives baseUrl alone. A non-empty list is published unchanged.
    for (const Json& mirrors : {Json::array(), Json(), Json("http://not-a-list")}) {
        config["mirrors"] = mirrors;
        EXPECT_EQ(launcher_payload(config, no_hashes)["mirrors"],
                  Json::array({"http://127.0.0.1:8080/"}))
            << mirrors.dump();
    }
    config.erase("mirrors");
    EXPECT_EQ(launcher_payload(config, no_hashes)["mirrors"],
              Json::array({"http://127.0.0.1:8080/"}));
    config["mirrors"] = Json::array({"http://127.0.0.2"});
    EXPECT_EQ(launcher_payload(config, no_hashes)["mirrors"], Json::array({"http://127.0.0.2"}));
}

TEST_F(LauncherPayload, BrandingImagesAreForcedUnderBaseUrl) {
    // The logo address given here is ignored: logo and banner always point under baseUrl/launcher,
    // with the doubled slash collapsed. Other branding values come through, and unknown keys
    // follow the built-in keys, which keep their order.
    config["baseUrl"] = "http://127.0.0.1:8080//";
    config["branding"] = {
        {"logo", "http://elsewhere.invalid/logo.png"}, {"accentColor", "#112233"}, {"extra", 1}};
    const Json branding = launcher_payload(config, no_hashes)["branding"];
    EXPECT_EQ(branding["logo"], "http://127.0.0.1:8080/launcher/logo.png");
    EXPECT_EQ(branding["banner"], "http://127.0.0.1:8080/launcher/banner.png");
    EXPECT_EQ(branding["accentColor"], "#112233");
    EXPECT_EQ(branding["tagline"], "Begin Your Epic Adventure") << "built-in keys stay";
    EXPECT_EQ(keys_of(branding), (std::vector<std::string>{"logo", "banner", "accentColor",
                                                           "backgroundColor", "tagline", "extra"}));
}

TEST_F(LauncherPayload, NonEmptyListsReplaceTheBuiltInOnes) {
    // A non-empty list replaces the built-in one; an empty list or null keeps the built-in one.
    const Json one_file = Json::array({{{"archive", "Only.zip"}}});
    config["files"] = one_file;
    config["news"] = Json::array();
    config["dataKeepFiles"] = Json();
    const LauncherConfig payload = launcher_payload(config, no_hashes);
    EXPECT_EQ(payload["files"], one_file);
    EXPECT_EQ(payload["news"], defaults::DEFAULT_NEWS);
    EXPECT_EQ(payload["dataKeepFiles"], defaults::default_launcher_config()["dataKeepFiles"]);
}

TEST_F(LauncherPayload, CleanDataFolderIsReadAsABoolean) {
    // Values are read by truthiness. false, null, zero, the empty string and an empty object are
    // false. Any other number and any non-empty string, even "no", are true. A missing key gives
    // true.
    const std::pair<Json, bool> rows[] = {
        {false, false}, {Json(), false}, {0, false},  {"", false},
        {true, true},   {"no", true},    {1.5, true}, {Json::object(), false},
    };
    for (const auto& [value, expected] : rows) {
        config["cleanDataFolder"] = value;
        EXPECT_EQ(launcher_payload(config, no_hashes)["cleanDataFolder"], expected) << value.dump();
    }
    config.erase("cleanDataFolder");
    EXPECT_EQ(launcher_payload(config, no_hashes)["cleanDataFolder"], true);
}

TEST_F(LauncherPayload, LauncherMd5ComesFromTheHashOfTheExactArchiveName) {
    hashing::HashList hashes;
    // The update's md5 is looked up by its exact archive name, which by default is the launcher
    // executable's name.
    hashes.set("Brenmoor-Vantor.exe", {"0123abcd", 10});
    hashes.set("custom.exe", {"", 5});
    config["launcherUpdate"] = {{"version", "1.2.0"}, {"md5", "stale"}};
    EXPECT_EQ(launcher_payload(config, hashes)["launcherUpdate"]["md5"], "0123abcd");
    EXPECT_EQ(launcher_payload(config, hashes)["launcherUpdate"]["version"], "1.2.0");

    // A name that differs only in case finds no hash, so the configured md5 is kept.
    config["launcherUpdate"]["archive"] = "BRENMOOR-VANTOR.EXE";
    EXPECT_EQ(launcher_payload(config, hashes)["launcherUpdate"]["md5"], "stale");

    // A hash entry that exists but holds an empty MD5 still replaces the configured value.
    config["launcherUpdate"]["archive"] = "custom.exe";
    EXPECT_EQ(launcher_payload(config, hashes)["launcherUpdate"]["md5"], "");
}

TEST_F(LauncherPayload, AMapKeyHoldingSomethingElseIsRefusedByName) {
    // A string where a map belongs must raise PublishError, and its message must name the key in
    // quotes.
    config["links"] = "https://example.invalid";
    try {
        launcher_payload(config, no_hashes);
        FAIL() << "no error";
    } catch (const PublishError& error) {
        EXPECT_NE(std::string(error.what()).find("\"links\""), std::string::npos) << error.what();
    }
    // An empty map or null is not refused; each gives the built-in map.
    config["links"] = Json::object();
    config["status"] = Json();
    EXPECT_EQ(launcher_payload(config, no_hashes)["links"],
              defaults::default_launcher_config()["links"]);
}

TEST(ArchiveNameProblem, RefusesWhatMd5TxtOrThePublicFolderCannotHold) {
    // A name is refused when it holds |, starts with #, starts or ends with a blank, holds a line
    // break, a tab or either slash, or is . or .. on its own. A # after the first character and
    // non-ASCII letters are accepted.
    const std::pair<const char*, bool> rows[] = {
        {"Patch-J.zip", true},      {"Big Patch.zip", true}, {"Ünïcode.zip", true},
        {"a|b.zip", false},         {"#comment.zip", false}, {"x#.zip", true},
        {" lead.zip", false},       {"trail.zip ", false},   {"line\nbreak.zip", false},
        {"tab\tinside.zip", false}, {"sub/dir.zip", false},  {"..\\up.zip", false},
        {"../up.zip", false},       {"..", false},           {".", false},
        {"/etc/passwd", false},
    };
    for (const auto& [name, publishable] : rows) {
        // archive_name_problem gives the reason as text, or no value for a name that can be
        // published.
        EXPECT_EQ(!archive_name_problem(name).has_value(), publishable) << name;
    }
}

} // namespace
} // namespace brenmoor::publisher
