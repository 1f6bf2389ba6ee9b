/*
 * Drives each brenmoor-publish command through the fixture's run() and checks the exit status, the
 * text on out and err, and the files left in the public folder and the configuration. Tests shape
 * the configuration with stored_config() and write_config() before a run, or mid-run from
 * on_output, which fires on every flush. Watch and serve never really sleep: each pause is
 * recorded in `waits` before on_wait runs, and on_wait ends the loop by setting `stop`. Because
 * `waits`, `stop` and the hooks live on the fixture, a test reusing them across runs clears and
 * resets them first.
 */
#include "server/public_folder_server.h"
#include "shared/defaults.h"
#include "shared/net/net.h"
#include "shared/platform/encoding.h"
#include "shared/publish/publisher.h"
#include "shared/release/release.h"
#include "tests/server/publish_tool_fixture.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <regex>
#include <sstream>

namespace brenmoor::publish_tool {
namespace {

using documents::Json;
using platform::path_to_utf8;
using testing::read_file;
using testing::TempDir;
using testing::windows_program;
using testing::write_file;
using testing::write_zip;

// Counts every match, overlapping ones too, because the search resumes one character past the last
// hit: "aa" occurs twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// True only for non-empty text holding exactly one newline, at its end: "error\n" passes, while
// "a\nb\n" and "error" fail.
bool is_one_line(const std::string& text) {
    return !text.empty() && count_of(text, "\n") == 1 && text.back() == '\n';
}

// Table-driven: each row gives the arguments, the expected exit status and a piece of text
// expected in out for help or in err for an error.
TEST_F(PublishToolTest, UsageErrorsAndHelp) {
    struct Row {
        std::vector<std::string> args;
        int status;
        const char* expected; // in the output (help) or the error
    };
    const Row rows[] = {
        {{}, EXIT_USAGE, "usage: brenmoor-publish COMMAND"},
        {{"--help"}, EXIT_OK, "serve     serve the public folder"},
        {{"deploy"}, EXIT_USAGE, "unknown command \"deploy\""},
        {{"scan", "--force"}, EXIT_USAGE, "unknown option --force"},
        {{"scan", "extra"}, EXIT_USAGE, "unexpected argument \"extra\""},
        {{"scan", "--write=yes"}, EXIT_USAGE, "--write takes no value"},
        {{"serve", "--port", "http"}, EXIT_USAGE, "--port takes a whole number from 0 to 65535"},
        {{"serve", "--port=70000"}, EXIT_USAGE, "--port takes a whole number"},
        {{"publish", "--jobs", "0"}, EXIT_USAGE, "--jobs takes a whole number from 1 to 16"},
        {{"verify", "--config"}, EXIT_USAGE, "--config needs a value (FILE)"},
        {{"publish", "--help"}, EXIT_OK, "--jobs N"},
        {{"watch", "--help"}, EXIT_OK, "autoRefreshMinutes"},
    };
    for (const Row& row : rows) {
        // Runs without the fixture's --config, so rows such as {"verify", "--config"} reach the
        // tool exactly as written rather than gaining a value.
        const ToolRun result = run(row.args, false);
        EXPECT_EQ(result.status, row.status) << row.expected;
        const std::string& text = row.status == EXIT_OK ? result.out : result.err;
        EXPECT_NE(text.find(row.expected), std::string::npos) << text;
        // Each usage error with arguments must be a single line on err; the row with no arguments
        // is left out of this check.
        if (row.status == EXIT_USAGE && !row.args.empty()) {
            EXPECT_TRUE(is_one_line(result.err)) << result.err;
        }
    }
}

TEST_F(PublishToolTest, VersionIsTheLaunchersVersion) {
    // Checked as the whole output: the tool name, the launcher's version and one newline, nothing
    // else.
    const ToolRun result = run({"--version"}, false);
    EXPECT_EQ(result.status, EXIT_OK);
    EXPECT_EQ(result.out, "brenmoor-publish " + std::string(defaults::LAUNCHER_VERSION) + "\n");
}

TEST_F(PublishToolTest, InitWritesTheBuiltInConfigurationOnce) {
    // SetUp wrote a configuration; removing it gives init something to create.
    std::filesystem::remove(config_file);
    ToolRun result = run({"init"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    // Init writes the built-in defaults, not the configuration SetUp used.
    EXPECT_EQ(stored_config(), publisher::default_server_config());

    // A hand-written file that init must leave byte for byte, while still exiting with EXIT_OK.
    write_file(config_file, "{\"serverName\": \"Mine\"}");
    result = run({"init"});
    EXPECT_EQ(result.status, EXIT_OK);
    EXPECT_NE(result.out.find("already exists; left unchanged"), std::string::npos);
    EXPECT_EQ(read_file(config_file), "{\"serverName\": \"Mine\"}");
}

TEST_F(PublishToolTest, AMissingOrDamagedConfigurationIsReportedNeverReplaced) {
    // Cut-off JSON, a JSON array and a UTF-8 byte-order mark before valid JSON: each is a distinct
    // way to fail reading.
    const std::pair<const char*, const char*> rows[] = {
        {"{ \"serverName\": ", "Cannot read"},
        {"[1, 2]", "does not hold a JSON object"},
        {"\xEF\xBB\xBF{}", "byte-order mark"},
    };
    for (const auto& [content, expected] : rows) {
        write_file(config_file, content);
        // All five commands that need the configuration must fail with a one-line error and keep
        // the broken file untouched.
        for (const char* command : {"publish", "scan", "verify", "watch", "serve"}) {
            const ToolRun result = run({command});
            EXPECT_EQ(result.status, EXIT_FAILED) << command << ": " << content;
            EXPECT_NE(result.err.find(expected), std::string::npos) << result.err;
            EXPECT_TRUE(is_one_line(result.err)) << result.err;
            EXPECT_EQ(read_file(config_file), content) << command;
        }
    }
    // With no file at all, the error points at init, and nothing is created in its place.
    std::filesystem::remove(config_file);
    const ToolRun result = run({"publish"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    EXPECT_NE(result.err.find("create one with: brenmoor-publish init --config"), std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(config_file));
}

TEST_F(PublishToolTest, PublishPrintsTheLogAndSavesTheChangedConfiguration) {
    write_file(temp / "launcher.exe", windows_program());
    Json config = stored_config();
    // With the launcher program set, publish hashes it as well; the configuration lists one
    // archive, so "2 hashed files" below means the archive and this program.
    config["launcherExePath"] = path_to_utf8(temp / "launcher.exe");
    // A key the tool does not use; it must survive the save.
    config["operatorNote"] = "kept";
    write_config(config);

    const ToolRun result = run({"publish", "--jobs", "2"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_NE(result.out.find("Hashing Patch-J.zip ...\n"
                              "  Patch-J.zip  " +
                              hashing::md5_file(site / "Patch-J.zip") + "\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Wrote md5.txt (2 hashed files)\nWrote launcher.json\n"),
              std::string::npos);
    const Json saved = stored_config();
    // Publishing writes the launcher's MD5 and a lastPublished entry back into the configuration.
    EXPECT_EQ(saved["launcherUpdate"]["md5"], hashing::md5_file(temp / "launcher.exe"));
    EXPECT_TRUE(saved.contains("lastPublished"));
    EXPECT_EQ(saved["operatorNote"], "kept");
    // The documents are also written under launcher/ in the public folder.
    EXPECT_TRUE(std::filesystem::exists(site / "launcher" / "md5.txt"));
}

// The operator edits the configuration while a run hashes: the run saves
// what it published into the file as the operator left it.
TEST_F(PublishToolTest, AnEditMadeDuringARunIsKept) {
    write_file(temp / "launcher.exe", windows_program());
    Json config = stored_config();
    config["launcherExePath"] = path_to_utf8(temp / "launcher.exe");
    // Two mirrors, so that the mid-run edit can remove one.
    config["mirrors"] = Json::array({"http://127.0.0.1:8080", "http://127.0.0.1:8081"});
    config["autoRefresh"] = false; // watch publishes once
    write_config(config);
    const Json original = stored_config();

    for (const char* command : {"publish", "watch"}) {
        // The previous pass saved the edited configuration, so each pass starts again from the
        // same original.
        write_config(original);
        bool edited = false;
        // Edits once, when the hashing line is flushed, so the change lands while the run is under
        // way and before it saves.
        on_output = [&](const std::string& out_so_far) {
            if (!edited && out_so_far.find("Hashing Patch-J.zip ...") != std::string::npos) {
                edited = true;
                // Read back from disk, so the edit starts from the file as it stands.
                Json edit = stored_config();
                edit["mirrors"] = Json::array({"http://127.0.0.1:8080"}); // a mirror removed
                edit["serverName"] = "Edited";
                edit["launcherUpdate"]["version"] = "2.0.0";
                edit.erase("realmlist");
                write_config(edit);
            }
        };

        const ToolRun result = run({command});

        EXPECT_EQ(result.status, EXIT_OK) << command << ": " << result.err;
        EXPECT_TRUE(edited) << command;
        // The saved file must hold both the edit (mirror removed, new name, realmlist gone,
        // version 2.0.0) and what the run added (MD5, lastPublished).
        const Json saved = stored_config();
        EXPECT_EQ(saved["mirrors"], Json::array({"http://127.0.0.1:8080"})) << command;
        EXPECT_EQ(saved["serverName"], "Edited") << command;
        EXPECT_FALSE(saved.contains("realmlist")) << command;
        EXPECT_EQ(saved["launcherUpdate"]["version"], "2.0.0") << command;
        EXPECT_EQ(saved["launcherUpdate"]["md5"], hashing::md5_file(temp / "launcher.exe"))
            << command;
        EXPECT_TRUE(saved.contains("lastPublished")) << command;
    }
}

TEST_F(PublishToolTest, AFailedPublishIsOneLineAndSavesNothing) {
    Json config = stored_config();
    // A public folder that does not exist.
    config["publicFolder"] = path_to_utf8(temp / "gone");
    write_config(config);
    const std::string before = read_file(config_file);

    ToolRun result = run({"publish"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    // The check's message goes to out; err carries only a one-line summary, and the configuration
    // stays as it was.
    EXPECT_NE(result.out.find("error: The public folder " + path_to_utf8(temp / "gone") +
                              " does not exist"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(is_one_line(result.err)) << result.err;
    EXPECT_EQ(read_file(config_file), before);

    // Forced past the checks, the run itself still refuses in one line.
    result = run({"publish", "--force"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    // With the checks skipped, the publisher's own refusal is the whole of err.
    EXPECT_EQ(result.err, "brenmoor-publish: error: Public folder does not exist: " +
                              path_to_utf8(temp / "gone") + "\n");
    EXPECT_EQ(read_file(config_file), before);
}

TEST_F(PublishToolTest, ScanListsAndWithWriteStoresTheNewArchives) {
    // An archive holding a .toc under its own folder, mapped by scan to Interface/AddOns; a name
    // starting with "#", which scan refuses to list; and a file that is not a zip.
    write_zip(site / "Big Patch.zip", {{"BigPatch/BigPatch.toc", "x"}});
    write_file(site / "#draft.zip", "x");
    write_file(site / "notes.txt", "x");
    const std::string before = read_file(config_file);

    ToolRun result = run({"scan"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_NE(result.out.find("New: Big Patch.zip -> Interface/AddOns"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Cannot list #draft.zip: the name starts with \"#\""),
              std::string::npos)
        << result.out;
    EXPECT_EQ(read_file(config_file), before) << "without --write nothing is stored";

    result = run({"scan", "--write"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    const Json files = stored_config()["files"];
    // Only the original Patch-J.zip and Big Patch.zip are stored: the refused "#" archive and the
    // text file are not.
    ASSERT_EQ(files.size(), 2u) << files.dump(2);
    EXPECT_EQ(files[1]["archive"], "Big Patch.zip");
    // The URL is baseUrl, a slash and the file name, with the space left as it is.
    EXPECT_EQ(files[1]["urls"], Json::array({"http://127.0.0.1:8080/Big Patch.zip"}));

    EXPECT_EQ(run({"publish"}).status, EXIT_OK) << "what scan stored can be published";
    // Once stored and published, a further scan finds nothing new.
    result = run({"scan", "--write"});
    EXPECT_EQ(count_of(result.out, "New: "), 0u) << result.out;
}

TEST_F(PublishToolTest, VerifyFailsAfterAPublishedArchiveChanges) {
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    ToolRun result = run({"verify"});
    EXPECT_EQ(result.status, EXIT_OK) << result.out << result.err;
    EXPECT_NE(result.out.find("OK       Patch-J.zip"), std::string::npos);

    std::string bytes = read_file(site / "Patch-J.zip");
    // Flipping one bit of the first byte keeps the size, so only the MD5 comparison can notice the
    // change.
    bytes[0] ^= 0x20; // the same size, other bytes
    write_file(site / "Patch-J.zip", bytes);
    result = run({"verify"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    EXPECT_NE(result.out.find("PROBLEM  Patch-J.zip: MD5 mismatch"), std::string::npos)
        << result.out;
    // The summary on err counts the problems and names the public folder.
    EXPECT_EQ(result.err,
              "brenmoor-publish: error: 1 problem found in " + path_to_utf8(site) + "\n");
}

TEST_F(PublishToolTest, WatchRepublishesOnScheduleRereadsTheFileAndStopsBetweenRuns) {
    Json config = stored_config();
    config["autoRefreshMinutes"] = 2;
    write_config(config);
    // Pauses are recorded before on_wait runs, so size 1 means the first pause.
    on_wait = [&](const std::string&) {
        if (waits.size() == 1) {
            // The operator adds an archive while the service sleeps.
            write_zip(site / "Patch-W.zip", {{"Patch-W.MPQ", "w"}});
            Json edited = stored_config();
            edited["files"].push_back({{"archive", "Patch-W.zip"}});
            write_config(edited);
        } else {
            stop = true; // SIGTERM from the service manager
        }
    };

    const ToolRun result = run({"watch"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_TRUE(signals_caught);
    // Two pauses of the configured two minutes: publish, wait, publish again, wait, then stop.
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>(2, std::chrono::minutes(2))));
    EXPECT_EQ(count_of(result.out, "] Publishing\n"), 2u) << result.out;
    EXPECT_EQ(count_of(result.out, "Next run in 2 minutes\n"), 2u) << result.out;
    EXPECT_TRUE(result.out.ends_with("Stopped\n")) << result.out;
    // The second run picked up the archive added during the pause, so watch rereads the
    // configuration before every run.
    EXPECT_NE(read_file(site / "md5.txt").find("Patch-W.zip"), std::string::npos);
    EXPECT_EQ(stored_config()["files"].size(), 2u) << "the edit survives the save";
}

TEST_F(PublishToolTest, WatchSchedules) {
    struct Row {
        Json auto_refresh;
        Json minutes;
        std::size_t expected_waits;
        std::chrono::milliseconds interval;
    };
    const Row rows[] = {
        {false, 5, 0, {}},
        {true, 5, 1, std::chrono::minutes(5)},
        {true, 1.5, 1, std::chrono::seconds(90)},
        {true, 0, 1, std::chrono::minutes(60)},
        {true, "soon", 1, std::chrono::minutes(60)},
    };
    // Stops at the first pause, so each run records at most one wait.
    on_wait = [&](const std::string&) { stop = true; };
    for (const Row& row : rows) {
        // waits and stop live on the fixture and carry over between rows unless reset.
        waits.clear();
        stop = false;
        Json config = stored_config();
        config["autoRefresh"] = row.auto_refresh;
        config["autoRefreshMinutes"] = row.minutes;
        write_config(config);
        const ToolRun result = run({"watch"});
        EXPECT_EQ(result.status, EXIT_OK) << row.minutes.dump() << result.err;
        ASSERT_EQ(waits.size(), row.expected_waits) << row.minutes.dump();
        if (row.expected_waits > 0) {
            EXPECT_EQ(waits[0], row.interval) << row.minutes.dump();
        }
    }
}

TEST_F(PublishToolTest, WatchKeepsGoingAfterAFailedRunButNotWithoutAConfiguration) {
    on_wait = [&](const std::string&) {
        if (waits.size() == 1) {
            // The second run fails because its public folder is gone, yet watch pauses again and
            // exits with EXIT_OK.
            std::filesystem::remove_all(site);
        } else {
            stop = true;
        }
    };
    ToolRun result = run({"watch"});
    EXPECT_EQ(result.status, EXIT_OK);
    EXPECT_EQ(waits.size(), 2u);
    EXPECT_NE(result.out.find("error: The public folder"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("not publishing: 1 error found"), std::string::npos) << result.err;

    // Without a configuration, watch fails before its first pause.
    std::filesystem::remove(config_file);
    waits.clear();
    stop = false;
    result = run({"watch"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    EXPECT_TRUE(waits.empty());
}

TEST_F(PublishToolTest, KeygenWritesAKeyPairOnceAndNeverPrintsThePrivateKey) {
    const std::filesystem::path key_file = temp / "keys" / "release.pem";
    std::filesystem::create_directories(key_file.parent_path());
    ToolRun result = run({"keygen", "--out", path_to_utf8(key_file)});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;

    const std::string public_key =
        std::string(testing::read_file(temp / "keys" / "release.pem.pub"));
    ASSERT_TRUE(public_key.ends_with("\n"));
    const release::PublicKey parsed = release::PublicKey::from_base64(public_key);
    EXPECT_NE(result.out.find("Public key: " + parsed.base64() + "\n"), std::string::npos)
        << result.out;
    // The private key file loads and yields exactly the printed public key.
    EXPECT_EQ(release::SigningKey::load(key_file).public_key(), parsed);
    const std::string pem = read_file(key_file);
    // Twenty characters from the line after the PEM header serve as a sample of the private key,
    // which must appear nowhere in the output.
    const std::string pem_body = pem.substr(pem.find('\n') + 1, 20);
    EXPECT_EQ(result.out.find(pem_body), std::string::npos) << "the private key was printed";
    EXPECT_EQ(result.out.find("PRIVATE KEY-----"), std::string::npos);

    // Never replaced: not the key, and not a public key left on its own.
    result = run({"keygen", "--out", path_to_utf8(key_file)});
    EXPECT_EQ(result.status, EXIT_FAILED);
    EXPECT_NE(result.err.find("already exists; keygen never replaces a key"), std::string::npos)
        << result.err;
    EXPECT_EQ(read_file(key_file), pem);
    // With only the .pub file left, keygen still refuses and writes no new private key, so a key
    // pair is never split.
    std::filesystem::remove(key_file);
    result = run({"keygen", "--out", path_to_utf8(key_file)});
    EXPECT_EQ(result.status, EXIT_FAILED);
    EXPECT_FALSE(std::filesystem::exists(key_file));
    EXPECT_EQ(read_file(temp / "keys" / "release.pem.pub"), public_key);

    // Without --out: beside the configuration.
    result = run({"keygen"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    // The default file name is signing-key.pem, in the configuration's folder.
    EXPECT_NO_THROW(release::SigningKey::load(config_file.parent_path() / "signing-key.pem"));
}

TEST_F(PublishToolTest, ASignedSiteIsPublishedVerifiedAndSignedAgainByWatch) {
    ASSERT_EQ(run({"keygen"}).status, EXIT_OK);
    Json config = stored_config();
    config["signingKey"] = path_to_utf8(config_file.parent_path() / "signing-key.pem");
    // Two days of release lifetime; watch signs again at half of it, every 24 hours.
    config["releaseExpiryDays"] = 2;
    config["autoRefresh"] = false;
    write_config(config);

    ToolRun result = run({"publish"});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_NE(result.out.find("Wrote release.json (release "), std::string::npos) << result.out;
    // The serial of the release signed here, to compare with later signatures.
    const std::uint64_t first = release::parse_manifest(read_file(site / "release.json")).serial;
    result = run({"verify"});
    EXPECT_EQ(result.status, EXIT_OK) << result.out << result.err;
    EXPECT_NE(result.out.find("OK       release.json (release "), std::string::npos) << result.out;

    // Signing is on, so watch keeps the signature fresh although autoRefresh
    // is off: at half of the two days' lifetime, reading no archive.
    on_wait = [&](const std::string&) { stop = waits.size() == 2; };
    result = run({"watch"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>(2, std::chrono::hours(24))));
    EXPECT_EQ(count_of(result.out, "] Publishing\n"), 1u) << result.out;
    EXPECT_EQ(count_of(result.out, "] Signing the release again\n"), 1u) << result.out;
    // 1440 minutes is the 24-hour interval, printed once per pause.
    EXPECT_EQ(count_of(result.out, "Next signature in 1440 minutes\n"), 2u) << result.out;
    EXPECT_EQ(count_of(result.out, "Hashing Patch-J.zip"), 1u) << "a signature reads no archive";
    // Watch's own publish and its later signature each produce a new release, so the serial rises
    // by at least two.
    EXPECT_GE(release::parse_manifest(read_file(site / "release.json")).serial, first + 2);
    EXPECT_EQ(run({"verify"}).status, EXIT_OK);

    // One added space is enough for verify to see a document that no longer matches the signature.
    write_file(site / "launcher.json", read_file(site / "launcher.json") + " ");
    result = run({"verify"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    EXPECT_NE(result.out.find("PROBLEM  launcher.json differs from the signed release"),
              std::string::npos)
        << result.out;
}

TEST_F(PublishToolTest, WithTheKeysApartWatchOnTheHostOnlyRenewsFreshness) {
    // The signing machine: the release key, naming the host's online key.
    ASSERT_EQ(run({"keygen"}).status, EXIT_OK);
    // --freshness writes freshness-key.pem and prints a freshnessKeys line naming its public key.
    ToolRun result = run({"keygen", "--freshness"});
    ASSERT_EQ(result.status, EXIT_OK) << result.err;
    const std::filesystem::path online_file = config_file.parent_path() / "freshness-key.pem";
    const std::string online_key = release::SigningKey::load(online_file).public_key().base64();
    EXPECT_NE(result.out.find("\"freshnessKeys\": [\"" + online_key + "\"]"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("BRENMOOR_TRUSTED_KEYS"), std::string::npos)
        << "the online key is never built into a launcher";

    Json config = stored_config();
    config["signingKey"] = path_to_utf8(config_file.parent_path() / "signing-key.pem");
    config["freshnessKeys"] = Json::array({online_key});
    config["releaseExpiryDays"] = 30;
    write_config(config);
    // Published with the release key, so the release lists the online key among its freshness
    // keys.
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    const std::string signed_list = read_file(site / "release.json");
    const std::string md5_text = read_file(site / "md5.txt");

    // The host: only the online key, a note lasting a day.
    config = stored_config();
    // The host has no release key; a freshness note lasting one day is renewed every 12 hours.
    config.erase("signingKey");
    config["freshnessKey"] = path_to_utf8(online_file);
    config["freshnessExpiryDays"] = 1;
    config["autoRefresh"] = false;
    write_config(config);
    on_wait = [&](const std::string&) { stop = waits.size() == 2; };
    result = run({"watch"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>(2, std::chrono::hours(12))));
    EXPECT_EQ(count_of(result.out, "] Renewing the release's freshness\n"), 2u) << result.out;
    EXPECT_EQ(count_of(result.out, "Wrote freshness.json (release "), 2u) << result.out;
    // The host never publishes: it only writes freshness.json, twice, and err stays empty.
    EXPECT_EQ(count_of(result.out, "] Publishing"), 0u) << result.out;
    EXPECT_TRUE(result.err.empty()) << result.err;
    result = run({"verify"});
    EXPECT_EQ(result.status, EXIT_OK) << result.out << result.err;
    EXPECT_NE(result.out.find("OK       freshness.json (current until "), std::string::npos)
        << result.out;

    // A changed archive on the host: reported as needing the release key,
    // by watch and by publish, and the signed list and documents stay.
    testing::write_zip(site / "Patch-J.zip", {{"Patch-J.MPQ", "changed"}});
    waits.clear();
    stop = false;
    on_wait = [&](const std::string&) { stop = true; };
    result = run({"watch"});
    EXPECT_NE(result.err.find("1 change in the public folder not in the signed release (see "
                              "above); sign a new release with the release key: run "
                              "brenmoor-publish publish on the signing machine"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("Not signed: Patch-J.zip differs from the signed release"),
              std::string::npos)
        << result.out;
    result = run({"publish"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    EXPECT_NE(result.err.find("not in the signed release"), std::string::npos) << result.err;
    // Neither watch nor publish replaced the signed list or md5.txt.
    EXPECT_EQ(read_file(site / "release.json"), signed_list);
    EXPECT_EQ(read_file(site / "md5.txt"), md5_text);
}

TEST_F(PublishToolTest, ServeHandsOutThePublishedDocuments) {
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    std::map<std::string, std::string> fetched;
    on_wait = [&](const std::string& out) {
        stop = true; // whatever happens below, the command ends after this pause
        std::smatch match;
        // Port 0 lets the system choose; the announced URL on out gives the port actually bound.
        ASSERT_TRUE(std::regex_search(out, match, std::regex("http://127\\.0\\.0\\.1:(\\d+)/")))
            << out;
        // Fetched the way the launcher fetches them.
        const std::string root = match[0].str();
        for (const char* path :
             {"launcher.json", "md5.txt", "launcher/launcher.json", "launcher/md5.txt"}) {
            // Fetched through the same net functions the launcher uses, with a limit of 5.
            fetched[std::string("/") + path] = net::request_text({root + path}, 5).text;
        }
        fetched["/Patch-J.zip"] = net::request_bytes({root + "Patch-J.zip"}, 5).bytes;
    };
    const ToolRun result = run({"serve", "--port", "0", "--bind", "127.0.0.1"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_TRUE(signals_caught);
    EXPECT_TRUE(result.out.ends_with("Stopped\n")) << result.out;

    EXPECT_EQ(fetched["/launcher.json"], read_file(site / "launcher.json"));
    // launcher/md5.txt is the same document as the top-level md5.txt.
    EXPECT_EQ(fetched["/launcher/md5.txt"], read_file(site / "md5.txt"));
    EXPECT_EQ(fetched["/Patch-J.zip"], read_file(site / "Patch-J.zip"));
    const hashing::HashList hashes = hashing::parse_md5_txt(fetched["/md5.txt"]);
    EXPECT_EQ(hashing::lookup_md5(hashes, "Patch-J.zip"), hashing::md5_file(site / "Patch-J.zip"));
    Json config = stored_config();
    // The served launcher/launcher.json parses to exactly the payload built from the stored
    // configuration and the served hash list.
    EXPECT_EQ(defaults::parse_launcher_config(fetched["/launcher/launcher.json"]),
              publisher::launcher_payload(config, hashes));
}

TEST_F(PublishToolTest, ServeReportsAPortInUse) {
    // Holds a port so that serve cannot bind it.
    PublicFolderServer busy(site);
    const int port = busy.start("127.0.0.1", 0);
    on_wait = [&](const std::string&) { stop = true; }; // ends the command should it bind
    const ToolRun result = run({"serve", "--port", std::to_string(port)});
    EXPECT_EQ(result.status, EXIT_FAILED);
    EXPECT_NE(result.err.find("Cannot listen on 127.0.0.1:" + std::to_string(port)),
              std::string::npos)
        << result.err;
    // No pause was reached: serve failed before serving.
    EXPECT_TRUE(waits.empty());
}

} // namespace
} // namespace brenmoor::publish_tool
