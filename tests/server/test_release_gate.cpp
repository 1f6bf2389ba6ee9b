// The release gate as the operator meets it: check, publish refusing on an
// error, --force, --dry-run, watch keeping the last good release, files still
// being uploaded, and the mirror comparison against real loopback servers.
#include "server/public_folder_server.h"
#include "shared/text.h"
#include "tests/server/publish_tool_fixture.h"
#include "tests/support/sample_files.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string_view>

namespace brenmoor::publish_tool {
namespace {

namespace fs = std::filesystem;
using documents::Json;
using platform::path_to_utf8;
using testing::read_file;
using testing::windows_program;
using testing::write_file;
using testing::write_zip;

// Every file below the folders, by path, with its bytes.
std::map<std::string, std::string> snapshot(const std::vector<fs::path>& roots) {
    // Keys are generic_string paths in a std::map, so two snapshots compare equal only when they
    // hold the same files with the same bytes, whatever the path separator.
    std::map<std::string, std::string> files;
    for (const fs::path& root : roots) {
        // Only regular files are recorded, so an empty directory that appears or disappears does
        // not change a snapshot; a root that does not exist makes the iterator throw.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) {
                files[entry.path().generic_string()] = read_file(entry.path());
            }
        }
    }
    return files;
}

// The shared fixture's release, served over HTTPS and with its patch bound
// for Data, so that every check passes until a test breaks something.
class ReleaseGateTest : public PublishToolTest {
protected:
    void SetUp() override {
        // The base SetUp must run first, because stored_config reads the configuration it writes.
        PublishToolTest::SetUp();
        Json config = stored_config();
        // An HTTPS baseUrl keeps the plain-HTTP warning out of every test that does not set it
        // back to http.
        config["baseUrl"] = "https://127.0.0.1:8443";
        config["mirrors"] = Json::array({"https://127.0.0.1:8443"});
        config["files"][0]["destination"] = "Data";
        write_config(config);
    }

    void list_missing_archive() {
        // Adds a second entry for Patch-Q.zip, which nothing ever writes into the site, so the
        // release has exactly one error; each call appends another entry.
        Json config = stored_config();
        config["files"].push_back({{"archive", "Patch-Q.zip"}, {"destination", "Data"}});
        write_config(config);
    }
};

TEST_F(ReleaseGateTest, CheckPrintsOneLinePerFindingAndExitsByTheErrors) {
    // With the untouched fixture, check prints only the single summary line and exits OK.
    ToolRun result = run({"check"});
    EXPECT_EQ(result.status, EXIT_OK) << result.out << result.err;
    EXPECT_EQ(result.out, "No problems in " + path_to_utf8(site) + "\n");

    list_missing_archive();
    Json config = stored_config();
    // An accent colour of "gold" is reported as a warning, not an error, so this release has one
    // finding of each severity.
    config["branding"]["accentColor"] = "gold";
    write_config(config);
    result = run({"check"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    const std::vector<std::string_view> lines = text::split_lines(result.out);
    // ASSERT rather than EXPECT, so the indexing below never reads past the lines actually
    // printed.
    ASSERT_EQ(lines.size(), 3u) << result.out;
    // The error line comes before the warning line, and the count summary comes last; nothing goes
    // to stderr even though the exit is a failure.
    EXPECT_TRUE(lines[0].starts_with("error: Patch-Q.zip is listed in files")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("warning: branding.accentColor \"gold\"")) << lines[1];
    EXPECT_EQ(lines[2], "1 error, 1 warning in " + path_to_utf8(site));
    EXPECT_EQ(result.err, "");

    result = run({"check", "--json"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    // The JSON report keeps the text order: findings[0] is the archive-missing error and
    // findings[1] the warning.
    const Json report = Json::parse(result.out);
    EXPECT_EQ(report["errors"], 1);
    EXPECT_EQ(report["warnings"], 1);
    EXPECT_EQ(report["findings"][0]["kind"], "archive-missing");
    EXPECT_EQ(report["findings"][1]["severity"], "warning");
}

TEST_F(ReleaseGateTest, PublishRefusesOnAnErrorAndPublishesWithForce) {
    list_missing_archive();
    // Captured before the refused run to prove that a refusal writes nothing to the configuration,
    // lastPublished included.
    const std::string config_before = read_file(config_file);

    ToolRun result = run({"publish"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    // The finding goes to stdout and the refusal reason to stderr, with the program prefix and a
    // pointer to --force.
    EXPECT_NE(result.out.find("error: Patch-Q.zip is listed in files"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.err, "brenmoor-publish: error: Not publishing: 1 error found (see above); "
                          "--force publishes anyway\n");
    EXPECT_FALSE(fs::exists(site / "md5.txt"));
    EXPECT_FALSE(fs::exists(site / "launcher"));
    EXPECT_EQ(read_file(config_file), config_before);

    // With --force the same release is published: md5.txt lists the Patch-J.zip that exists, and
    // lastPublished is recorded.
    result = run({"publish", "--force"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_NE(result.out.find("Publishing despite 1 error (--force)\n"), std::string::npos)
        << result.out;
    EXPECT_NE(read_file(site / "md5.txt").find("Patch-J.zip"), std::string::npos);
    EXPECT_TRUE(stored_config().contains("lastPublished"));
}

TEST_F(ReleaseGateTest, WarningsArePrintedAndDoNotStopAPublish) {
    Json config = stored_config();
    // A plain-HTTP baseUrl is only a warning: it is printed first on stdout, the exit stays OK and
    // launcher/md5.txt is written.
    config["baseUrl"] = "http://127.0.0.1:8080";
    write_config(config);
    const ToolRun result = run({"publish"});
    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_TRUE(result.out.starts_with("warning: baseUrl http://127.0.0.1:8080 is plain HTTP"))
        << result.out;
    EXPECT_TRUE(fs::exists(site / "launcher" / "md5.txt"));
}

TEST_F(ReleaseGateTest, DryRunLeavesFolderAndConfigurationByteForByte) {
    // The first publish gives the dry run a previous release to compare with, so the rebuilt
    // Patch-J.zip shows as "changed".
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    write_zip(site / "Patch-J.zip", {{"Patch-J.MPQ", "the second build"}});
    Json config = stored_config();
    config["branding"]["tagline"] = "Season two";
    // The launcher path names a file that does not exist, yet the dry run below still exits OK.
    config["launcherExePath"] = path_to_utf8(temp / "missing.exe");
    write_config(config);
    // Taken after every edit, over the whole temporary folder, so any byte the dry run writes
    // anywhere there fails the comparison.
    const auto before = snapshot({temp.path()});

    const ToolRun result = run({"publish", "--dry-run"});

    EXPECT_EQ(result.status, EXIT_OK) << result.err;
    EXPECT_EQ(snapshot({temp.path()}), before);
    // Read after the run; the size is the rebuilt archive's and appears both in the changed line
    // and in the player download total.
    const std::uint64_t size = fs::file_size(site / "Patch-J.zip");
    // Each fragment is searched for on its own, so their order in the output is not checked; the
    // "+" line is the diff of the configuration change to the tagline.
    for (const std::string& expected : {
             std::string("Would write md5.txt (1 hashed files)\n"),
             std::string("  changed  Patch-J.zip  "),
             " -> " + std::to_string(size) + " bytes\n",
             "A player who is up to date downloads 1 file, " + std::to_string(size) +
                 " bytes:\n  Patch-J.zip\n",
             std::string("+    \"tagline\": \"Season two\"\n"),
             std::string("Dry run: nothing was written\n"),
         }) {
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
    }
}

TEST_F(ReleaseGateTest, DryRunOfARefusedReleaseShowsThePreviewAndFails) {
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    list_missing_archive();
    const auto before = snapshot({temp.path()});
    // A refused release still gets the full preview, but the exit is a failure and stderr says
    // publish would refuse it.
    const ToolRun result = run({"publish", "--dry-run"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    EXPECT_NE(result.out.find("Dry run: nothing was written"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("publish would refuse this release: 1 error found"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(snapshot({temp.path()}), before);
}

TEST_F(ReleaseGateTest, WatchKeepsTheLastGoodReleaseOnAnError) {
    Json config = stored_config();
    // A refresh interval makes watch loop, sleeping between passes; each sleep calls on_wait
    // instead of waiting.
    config["autoRefreshMinutes"] = 5;
    write_config(config);
    std::string published;
    on_wait = [&](const std::string&) {
        // At the first sleep the first pass has already published, so md5.txt holds the good
        // release; breaking the configuration here makes the second pass fail.
        if (waits.size() == 1) {
            published = read_file(site / "md5.txt");
            list_missing_archive(); // the operator's mistake, made while the service sleeps
        } else {
            // Setting stop at the second sleep ends the loop, so exactly two sleeps happen: one
            // after the good pass and one after the refused pass.
            stop = true;
        }
    };
    const ToolRun result = run({"watch"});
    // Watch exits OK even though a pass was refused; it reports the error and leaves the earlier
    // md5.txt byte for byte.
    EXPECT_EQ(result.status, EXIT_OK);
    EXPECT_EQ(waits.size(), 2u);
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(read_file(site / "md5.txt"), published);
    EXPECT_NE(result.out.find("error: Patch-Q.zip is listed in files"), std::string::npos)
        << result.out;
    EXPECT_NE(result.err.find("not publishing: 1 error found; the release published before "
                              "stays in place"),
              std::string::npos)
        << result.err;
}

// An upload still in progress is never published, forced or not: the
// release published before stays whole.
TEST_F(ReleaseGateTest, AnArchiveStillBeingWrittenIsNotPublishedThisRun) {
    // Publishes a baseline so there is a release that must stay in place while the next upload is
    // under way.
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    Json config = stored_config();
    config["autoRefresh"] = false;
    write_config(config);
    const auto before = snapshot({temp.path()});
    // The upload of the next build began a few seconds before the run.
    fs::last_write_time(site / "Patch-J.zip",
                        fs::file_time_type::clock::now() + clock_ahead - std::chrono::seconds(5));

    // All four commands meet the same archive: check, publish, publish --force and watch each fail
    // with the still-being-written finding and change no file.
    const std::vector<std::vector<std::string>> commands = {
        {"publish"}, {"publish", "--force"}, {"watch"}, {"check"}};
    for (const std::vector<std::string>& command : commands) {
        const ToolRun result = run(command);
        EXPECT_EQ(result.status, EXIT_FAILED) << command.back();
        EXPECT_NE(result.out.find("error: Patch-J.zip is still being written (changed "),
                  std::string::npos)
            << result.out;
        EXPECT_EQ(snapshot({temp.path()}), before) << command.back();
    }
    // The forced refusal names the unfinished upload instead of an error count and does not offer
    // --force, because --force cannot get past it.
    EXPECT_EQ(run({"publish", "--force"}).err,
              "brenmoor-publish: error: Not publishing: a file is still being written (see "
              "above); the release published before stays in force. Publish again once the "
              "upload is complete\n");

    // A minute later the upload is complete.
    clock_ahead += std::chrono::seconds(60);
    // After the shift the archive's time is 65 seconds before the tool's clock instead of 5, and
    // publish succeeds; so a change 5 seconds old counts as in progress and one 65 seconds old
    // does not.
    EXPECT_EQ(run({"publish"}).status, EXIT_OK);
}

// A launcher upload cut short still starts with "MZ" and "PE": check,
// publish and even publish --force refuse it, and players keep the launcher
// published before.
TEST_F(ReleaseGateTest, ALauncherCutShortIsRefusedByCheckAndPublish) {
    // A complete program is published first, so the site holds a good launcher that every
    // corrupted upload must leave untouched.
    write_file(temp / "launcher.exe", windows_program("good"));
    Json config = stored_config();
    config["launcherExePath"] = path_to_utf8(temp / "launcher.exe");
    write_config(config);
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    // Only the site is snapshotted, because each case rewrites launcher.exe in the temporary
    // folder.
    const auto before = snapshot({site});

    // Each damaged copy starts from a fresh complete program and changes a single byte; the labels
    // in launchers name the fault each one is meant to give.
    std::string section_past_end = windows_program();
    section_past_end[testing::program_layout::SECTION_TABLE + 40 + 21] = 0x30;
    std::string offset_past_end = windows_program();
    offset_past_end[0x3E] = 0x01;
    const std::pair<std::string, std::string> launchers[] = {
        {"cut at 4 KiB", windows_program().substr(0, 4096)},
        {"a section past the end", section_past_end},
        {"e_lfanew past the end", offset_past_end},
        {"shorter than a DOS header", windows_program().substr(0, 0x30)},
    };
    // Four launchers times three commands gives twelve runs; the message is searched in stdout and
    // stderr together, since the test does not fix which stream each command uses for it.
    for (const auto& [name, bytes] : launchers) {
        write_file(temp / "launcher.exe", bytes);
        for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
                 {"check"}, {"publish"}, {"publish", "--force"}}) {
            const ToolRun result = run(command);
            EXPECT_EQ(result.status, EXIT_FAILED) << name << ", " << command.back();
            EXPECT_NE((result.out + result.err).find("is not a complete Windows program ("),
                      std::string::npos)
                << name << ", " << command.back() << "\n"
                << result.out << result.err;
            EXPECT_EQ(snapshot({site}), before) << name << ", " << command.back();
        }
    }
}

// Two mirrors on loopback: one a copy of the current public folder, the other
// a copy taken before the last publish.
TEST_F(ReleaseGateTest, MirrorsNameTheStaleOneAndTheFilesThatDiffer) {
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    const fs::path stale_copy = temp / "stale";
    // This copy holds the first release and becomes the stale mirror.
    fs::copy(site, stale_copy, fs::copy_options::recursive);

    // The next release: Patch-J.zip rebuilt at the same size, New.zip added.
    write_zip(site / "Patch-J.zip", {{"Patch-J.MPQ", "abd"}});
    write_zip(site / "New.zip", {{"New/New.toc", "toc"}});
    Json config = stored_config();
    // New.zip must be listed in files to be published; the stale copy will neither list it nor
    // serve it.
    config["files"].push_back({{"archive", "New.zip"}, {"destination", "Interface/AddOns"}});
    write_config(config);
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    const fs::path fresh_copy = temp / "fresh";
    fs::copy(site, fresh_copy, fs::copy_options::recursive);

    PublicFolderServer fresh(fresh_copy);
    PublicFolderServer stale(stale_copy);
    // start's return value is used as the port in the mirror URL; the test passes 0 as the port.
    const std::string fresh_root =
        "http://127.0.0.1:" + std::to_string(fresh.start("127.0.0.1", 0));
    const std::string stale_root =
        "http://127.0.0.1:" + std::to_string(stale.start("127.0.0.1", 0));
    config = stored_config();
    config["baseUrl"] = fresh_root;
    config["mirrors"] = Json::array({fresh_root, stale_root});
    write_config(config);
    // The published documents name the same roots, as a real site's would.
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    // Overwriting makes the fresh mirror byte for byte the current site; the stale one still holds
    // the first release.
    fs::copy(site, fresh_copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    const ToolRun result = run({"check", "--mirrors"});

    EXPECT_EQ(result.status, EXIT_FAILED);
    const std::string stale_says = "Mirror " + stale_root + " is stale: ";
    std::vector<std::string_view> about_stale;
    for (const std::string_view line : text::split_lines(result.out)) {
        // No line may name the fresh mirror, while every line that names the stale root is kept
        // for the checks below.
        EXPECT_EQ(line.find("Mirror " + fresh_root + " "), std::string::npos) << line;
        if (line.find(stale_root) != std::string::npos) {
            about_stale.push_back(line);
        }
    }
    // True when any line about the stale mirror contains the fragment.
    const auto said = [&](const std::string& part) {
        return std::any_of(about_stale.begin(), about_stale.end(), [&](std::string_view line) {
            return line.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(said("error: " + stale_says + "launcher.json differs from the public folder's"))
        << result.out;
    // Because Patch-J.zip was rebuilt at the same size, only the MD5 can tell it apart; the reason
    // names each differing file: one not listed, one with another MD5 or size.
    EXPECT_TRUE(said(stale_says + "md5.txt differs from the public folder's (New.zip: not listed "
                                  "on the mirror; Patch-J.zip: another MD5 or size)"))
        << result.out;
    EXPECT_TRUE(said(stale_says + "Patch-J.zip has other content than the public folder's"))
        << result.out;
    // A file missing from the mirror is its own error, carrying the HTTP status.
    EXPECT_TRUE(said("error: Mirror " + stale_root + " does not serve New.zip (HTTP 404"))
        << result.out;
    // The summary line says the check covered the mirrors as well as the public folder.
    EXPECT_NE(result.out.find(" and its mirrors\n"), std::string::npos) << result.out;

    // Once the stale mirror has caught up, nothing is left to report about it.
    fs::copy(site, stale_copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The exit status is not checked here; only that no finding kind begins with "mirror-".
    const ToolRun again = run({"check", "--mirrors", "--json"});
    const Json report = Json::parse(again.out);
    for (const Json& finding : report["findings"]) {
        EXPECT_FALSE(finding["kind"].get<std::string>().starts_with("mirror-")) << finding.dump();
    }
}

// A mirror that copied the documents and archives but not the chunk store:
// launchers would fall back to whole archives there.
TEST_F(ReleaseGateTest, MirrorsWithoutTheChunkStoreAreNamed) {
    // keygen writes signing-key.pem next to the configuration, and the config below points
    // signingKey at it.
    ASSERT_EQ(run({"keygen"}).status, EXIT_OK);
    PublicFolderServer full(site);
    const fs::path partial_copy = temp / "partial";
    fs::create_directories(partial_copy);
    // The partial mirror starts empty and is filled only after the publish, once the site has its
    // final files.
    PublicFolderServer partial(partial_copy);
    const std::string full_root = "http://127.0.0.1:" + std::to_string(full.start("127.0.0.1", 0));
    const std::string partial_root =
        "http://127.0.0.1:" + std::to_string(partial.start("127.0.0.1", 0));
    Json config = stored_config();
    config["signingKey"] = path_to_utf8(config_file.parent_path() / "signing-key.pem");
    config["baseUrl"] = full_root;
    config["mirrors"] = Json::array({full_root, partial_root});
    write_config(config);
    ASSERT_EQ(run({"publish"}).status, EXIT_OK);
    fs::copy(site, partial_copy,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Removing chunks leaves the documents and archives identical to the site, so the missing
    // chunk store is the only difference.
    fs::remove_all(partial_copy / "chunks");

    const ToolRun result = run({"check", "--mirrors"});
    EXPECT_EQ(result.status, EXIT_FAILED);
    // The error names the partial mirror and the chunks/ path, while the full mirror is never
    // named.
    EXPECT_NE(result.out.find("error: Mirror " + partial_root + " does not serve chunks/"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Mirror " + full_root + " "), std::string::npos) << result.out;
}

} // namespace
} // namespace brenmoor::publish_tool
