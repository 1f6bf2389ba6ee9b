/*
 * Exercises the publisher's whole run against a temporary public folder. A fixture builds a server
 * configuration with a fixed clock and resource folder, and run() collects every log line and
 * keeps the returned PublishResult. Each case then checks the log, the written md5.txt and
 * launcher.json, the copied images and launcher executable, and what the run wrote back into the
 * configuration. Refused inputs must throw PublishError before anything is written, and no
 * ".part-" or ".tmp-" temporaries may remain. Standalone cases cover copy_asset's logging and
 * FileHashQueue's ordering of results and errors.
 */
#include "shared/platform/encoding.h"
#include "shared/publish/file_hash_queue.h"
#include "shared/publish/publisher.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::publisher {
namespace {

using platform::path_to_utf8;
using testing::read_file;
using testing::ScopedCwd;
using testing::TempDir;
using testing::windows_program;
using testing::write_file;

// RFC 1321 test vectors, so the expectations do not lean on our own MD5.
constexpr const char* MD5_OF_EMPTY = "d41d8cd98f00b204e9800998ecf8427e";
constexpr const char* MD5_OF_A = "0cc175b9c0f1b6a831c399e269772661";
constexpr const char* MD5_OF_ABC = "900150983cd24fb0d6963f7d28e17f72";
constexpr const char* MD5_OF_MESSAGE_DIGEST = "f96b697d7cb7938d525a2f31aaf161d0";

// Builds one "files" entry whose id and archive are the same name, with destination Data; passing
// false for hash_check lets a case see how an unchecked archive is treated when present and when
// missing.
Json file_entry(const std::string& archive, bool hash_check = true) {
    return {
        {"id", archive}, {"archive", archive}, {"destination", "Data"}, {"hashCheck", hash_check}};
}

// Walks the folder recursively and gathers every file name holding ".part-" or ".tmp-", the
// markers the checks treat as unfinished writes; an empty vector means every write was completed
// or cleaned away, and a missing folder makes the iterator throw.
std::vector<std::string> leftover_temporaries(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = path_to_utf8(entry.path().filename());
        if (name.find(".part-") != std::string::npos || name.find(".tmp-") != std::string::npos) {
            found.push_back(name);
        }
    }
    return found;
}

class PublishTest : public ::testing::Test {
protected:
    // The folders are created before the configuration points at them, because a public folder
    // that does not exist makes publish throw; an empty logoPath leaves the logo to the resource
    // folder or to a skip.
    void SetUp() override {
        std::filesystem::create_directories(site);
        std::filesystem::create_directories(resources);
        config = default_server_config();
        config["publicFolder"] = path_to_utf8(site);
        config["baseUrl"] = "http://127.0.0.1:8080/";
        config["logoPath"] = "";
        config["files"] = Json::array();
        options.resource_dir = resources;
        // A fixed clock makes the lastPublished stamp and md5.txt's generated line reproducible;
        // tm_year counts from 1900 and tm_mon from zero, so the 2 set here is printed as 03.
        options.clock = [] {
            std::tm time{};
            time.tm_year = 2026 - 1900;
            time.tm_mon = 2;
            time.tm_mday = 4;
            time.tm_hour = 5;
            time.tm_min = 6;
            time.tm_sec = 7;
            return time;
        };
    }

    // Logs go to a local vector in emission order and the result to the member; if publish throws,
    // the exception passes through and result keeps whatever an earlier run left there.
    std::vector<std::string> run() {
        std::vector<std::string> lines;
        result = publish(
            config, [&](const std::string& line) { lines.push_back(line); }, options);
        return lines;
    }

    // Declared before site and resources because their initializers use it, and members are
    // initialized in declaration order.
    TempDir temp;
    std::filesystem::path site = temp / "public";
    std::filesystem::path resources = temp / "assets";
    ServerConfig config;
    PublishOptions options;
    PublishResult result;
};

// A missing public folder is reported with its path, is not created, and leaves the configuration
// without lastPublished.
TEST_F(PublishTest, MissingPublicFolderFailsBeforeWritingAnything) {
    const std::filesystem::path missing = temp / "nowhere";
    config["publicFolder"] = path_to_utf8(missing);
    try {
        run();
        FAIL() << "no error";
    } catch (const PublishError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Public folder does not exist:\n" + path_to_utf8(missing));
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(config.contains("lastPublished"));
}

// An empty publicFolder means the current working folder, so ScopedCwd moves into site for the
// case's scope and both documents must appear there.
TEST_F(PublishTest, EmptyPublicFolderPublishesIntoTheWorkingFolder) {
    config["publicFolder"] = "";
    const ScopedCwd cwd(site);
    run();
    EXPECT_TRUE(std::filesystem::is_regular_file(site / "md5.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(site / "launcher" / "launcher.json"));
}

// Parameterized on the number of hash jobs so one expected log is checked with 1, 2 and 4 archives
// hashed at once.
class PublishRunTest : public PublishTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(PublishRunTest, LogsEveryStepInOrderAndPublishesEveryFile) {
    options.hash_jobs = GetParam();
    write_file(site / "Patch-J.zip", "abc");
    write_file(site / "launcher" / "OnlyInLauncher.zip", "a");
    write_file(site / "Unchecked.zip", "");
    write_file(site / "Big Patch.zip", "message digest");
    // The entries cover a present checked archive, one found only in the launcher subfolder, a
    // missing checked one (logged as skipped), a missing unchecked one (no line at all), a present
    // unchecked one (hashed anyway), a name with a space, and an entry without an archive, which
    // is ignored.
    config["files"] = Json::array({file_entry("Patch-J.zip"), file_entry("OnlyInLauncher.zip"),
                                   file_entry("Missing.zip"), file_entry("Quiet.zip", false),
                                   file_entry("Unchecked.zip", false), file_entry("Big Patch.zip"),
                                   Json{{"id", "no-archive"}}});
    const std::filesystem::path exe = temp / "build" / "launcher-1.2.exe";
    write_file(exe, windows_program("1.2"));
    // Backdated by 240 hours so that a copy stamped with the time of copying would differ from the
    // source.
    const auto exe_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(240);
    std::filesystem::last_write_time(exe, exe_time);
    // The path is wrapped in quotes and spaces, so the run must strip both before it can find the
    // executable.
    config["launcherExePath"] = "  \"" + path_to_utf8(exe) + "\" ";
    config["launcherUpdate"]["version"] = "1.2.0";
    write_file(resources / "logo.png", "logo");
    write_file(resources / "icon.ico", "icon");

    const std::filesystem::path published_exe = site / "launcher" / "Brenmoor-Vantor.exe";
    // "5 hashed files" is the four hashed archives plus the launcher executable, matching
    // result.hashes below; banner.png is skipped because the resource folder has none, and
    // icon.ico is published twice, as favicon.ico at the root and in launcher.
    const std::vector<std::string> expected = {
        "Hashing Patch-J.zip ...",
        std::string("  Patch-J.zip  ") + MD5_OF_ABC,
        "Hashing OnlyInLauncher.zip ...",
        std::string("  OnlyInLauncher.zip  ") + MD5_OF_A,
        "Skipped hash (missing): Missing.zip",
        "Hashing Unchecked.zip ...",
        std::string("  Unchecked.zip  ") + MD5_OF_EMPTY,
        "Hashing Big Patch.zip ...",
        std::string("  Big Patch.zip  ") + MD5_OF_MESSAGE_DIGEST,
        "Copying launcher EXE -> " + path_to_utf8(published_exe),
        "Published logo.png",
        "Skipped banner.png (no source file)",
        "Published favicon.ico",
        "Published launcher/favicon.ico",
        "Wrote md5.txt (5 hashed files)",
        "Wrote launcher.json",
    };
    EXPECT_EQ(run(), expected);

    EXPECT_EQ(read_file(published_exe), windows_program("1.2"));
    // The published copy keeps the source's modification time rather than the time of copying.
    EXPECT_EQ(std::filesystem::last_write_time(published_exe), exe_time);
    EXPECT_EQ(read_file(site / "launcher" / "logo.png"), "logo");
    EXPECT_FALSE(std::filesystem::exists(site / "launcher" / "banner.png"));
    EXPECT_EQ(read_file(site / "favicon.ico"), "icon");
    EXPECT_EQ(read_file(site / "launcher" / "favicon.ico"), "icon");
    EXPECT_EQ(leftover_temporaries(site), std::vector<std::string>{});

    // launcherUpdate is rewritten with the published file name, the source executable's MD5 and a
    // URL built from baseUrl plus launcher/ and that name, both in the configuration and in the
    // payload.
    const Json expected_update = {
        {"version", "1.2.0"},
        {"archive", "Brenmoor-Vantor.exe"},
        {"md5", hashing::md5_file(exe)},
        {"urls", {"http://127.0.0.1:8080/launcher/Brenmoor-Vantor.exe"}},
    };
    EXPECT_EQ(config["launcherUpdate"], expected_update);
    EXPECT_EQ(result.payload["launcherUpdate"], expected_update);
    EXPECT_EQ(config["lastPublished"], "2026-03-04 05:06:07");
    EXPECT_EQ(result.hashes.size(), 5u);
    // 14 is the byte count of "message digest", the content written for this archive.
    EXPECT_EQ(*result.hashes.find("Big Patch.zip"),
              (hashing::HashEntry{MD5_OF_MESSAGE_DIGEST, 14}));
}

INSTANTIATE_TEST_SUITE_P(HashJobs, PublishRunTest, ::testing::Values(1u, 2u, 4u));

TEST_F(PublishTest, AMultiJobRunLogsTheArchivesInTheConfigurationsOrder) {
    // The first archive is by far the largest, so with several hashed at once
    // the ones behind it finish first; the list is not in name order either.
    options.hash_jobs = 4;
    const std::vector<std::string> order = {"Patch-Z.zip", "Patch-A.zip", "addons.zip",
                                            "Patch-M.zip", "wow.zip"};
    // 16 << 20 bytes is 16 MiB, large enough that the smaller archives behind it finish hashing
    // first when four jobs run.
    write_file(site / order[0], std::string(std::size_t{16} << 20, 'z'));
    config["files"] = Json::array();
    for (const std::string& name : order) {
        if (name != order[0]) {
            write_file(site / name, name);
        }
        config["files"].push_back(file_entry(name));
    }

    const std::vector<std::string> lines = run();
    ASSERT_GE(lines.size(), 2 * order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(lines[2 * i], "Hashing " + order[i] + " ...") << i;
        EXPECT_TRUE(lines[2 * i + 1].starts_with("  " + order[i] + "  ")) << lines[2 * i + 1];
    }
    // With no launcher executable configured, the first line after the hashes is the logo skip, as
    // the resource folder is empty.
    EXPECT_EQ(lines[2 * order.size()], "Skipped logo.png (no source file)");
}

// Names and texts with non-ASCII letters check that both documents round-trip UTF-8 unchanged.
TEST_F(PublishTest, PublishedDocumentsReadBackAsTheRunBuiltThem) {
    write_file(site / "Patch-J.zip", "abc");
    write_file(site / "Big Patch.zip", "message digest");
    write_file(site / "Ünïcode Patch.zip", "a");
    config["files"] = Json::array(
        {file_entry("Patch-J.zip"), file_entry("Big Patch.zip"), file_entry("Ünïcode Patch.zip")});
    config["serverName"] = "Brenmoor-Vantor Ünïcode";
    config["news"] = Json::array({{{"title", "Ärger im Paradies"}, {"date", "2026-01-02"}}});
    run();

    const std::string md5_text = read_file(site / "md5.txt");
    // result.md5 is the exact text written, and the launcher copy is byte for byte the same.
    EXPECT_EQ(md5_text, result.md5);
    EXPECT_EQ(read_file(site / "launcher" / "md5.txt"), md5_text);
    // Parsing the written list back must give the same count and, for each name, the same digest
    // and size as the run computed.
    const hashing::HashList read_back = hashing::parse_md5_txt(md5_text);
    EXPECT_EQ(read_back.size(), result.hashes.size());
    for (const auto& [name, entry] : result.hashes.items()) {
        const hashing::HashEntry* found = read_back.find(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(*found, entry) << name;
    }

    const std::string launcher_json = read_file(site / "launcher.json");
    EXPECT_EQ(read_file(site / "launcher" / "launcher.json"), launcher_json);
    EXPECT_NE(launcher_json.find("Ärger im Paradies"), std::string::npos) << "UTF-8 as itself";
    // The payload must equal both the parsed launcher.json and a fresh launcher_payload built from
    // the configuration and hashes, so the document depends on nothing else.
    EXPECT_EQ(defaults::parse_launcher_config(launcher_json), result.payload);
    EXPECT_EQ(result.payload, launcher_payload(config, result.hashes));
}

TEST_F(PublishTest, NothingToHashPublishesTheBuiltInFilesAndACommentOnlyList) {
    config["files"] = Json::array();
    const std::vector<std::string> lines = run();
    // With nothing hashed, md5.txt is only its comment header, whose generated line comes from the
    // fixed clock.
    EXPECT_EQ(read_file(site / "md5.txt"),
              "# Brenmoor-Vantor\n"
              "# generated=2026-03-04 05:06:07\n"
              "# format: filename  md5  size\n"
              "# hashes cover patches, addons, and wow.exe archives\n");
    // Second to last because "Wrote launcher.json" is always logged after the md5.txt line.
    EXPECT_EQ(lines[lines.size() - 2], "Wrote md5.txt (0 hashed files)");
    EXPECT_EQ(result.payload["files"], defaults::DEFAULT_FILES);
    EXPECT_EQ(result.payload["launcherUpdate"]["md5"], "");
    // Without a launcher executable the run leaves launcherUpdate untouched, while the payload
    // still carries an empty md5.
    EXPECT_EQ(config["launcherUpdate"], defaults::default_launcher_config()["launcherUpdate"])
        << "no launcher executable: launcherUpdate is left as the operator set it";
}

// logoPath wins over the packaged logo; a bannerPath that does not exist falls back to the
// packaged banner; and favicon.ico is chosen over icon.ico when both are packaged.
TEST_F(PublishTest, ImagesComeFromTheirPathsElseFromTheResources) {
    write_file(temp / "mine" / "logo.png", "my logo");
    write_file(resources / "logo.png", "packaged logo");
    write_file(resources / "banner.png", "packaged banner");
    write_file(resources / "favicon.ico", "favicon");
    write_file(resources / "icon.ico", "icon");
    config["logoPath"] = path_to_utf8(temp / "mine" / "logo.png");
    config["bannerPath"] = path_to_utf8(temp / "mine" / "missing.png");
    config["branding"]["logo"] = "http://elsewhere.invalid/logo.png";
    run();
    EXPECT_EQ(read_file(site / "launcher" / "logo.png"), "my logo");
    EXPECT_EQ(read_file(site / "launcher" / "banner.png"), "packaged banner");
    EXPECT_EQ(read_file(site / "favicon.ico"), "favicon");
    // A logo URL set in the configuration is replaced by the one under baseUrl.
    EXPECT_EQ(result.payload["branding"]["logo"], "http://127.0.0.1:8080/launcher/logo.png");
}

// An image with no source is skipped but its URL is still put in the payload, so an image uploaded
// by hand later is found.
TEST_F(PublishTest, NoLogoSourceAtAllIsSkippedAndStillPublishedUnderBaseUrl) {
    const std::vector<std::string> lines = run();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Skipped logo.png (no source file)"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Skipped favicon.ico (no source file)"),
              lines.end());
    EXPECT_EQ(result.payload["branding"]["logo"], "http://127.0.0.1:8080/launcher/logo.png");
    EXPECT_EQ(result.payload["branding"]["banner"], "http://127.0.0.1:8080/launcher/banner.png");
}

TEST_F(PublishTest, AFailedImageCopyIsLoggedAndTheRunGoesOn) {
    write_file(resources / "banner.png", "banner");
    // A folder where the copy must go cannot be replaced by a file.
    std::filesystem::create_directories(site / "launcher" / "banner.png" / "occupied");
    // The banner copy fails on the occupying folder, yet the run goes on to write launcher.json,
    // and the failed copy leaves no temporary behind.
    const std::vector<std::string> lines = run();
    const auto failure = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("Could not publish banner.png: ");
    });
    EXPECT_NE(failure, lines.end());
    EXPECT_EQ(lines.back(), "Wrote launcher.json");
    EXPECT_EQ(leftover_temporaries(site), std::vector<std::string>{});
}

// In the first run the source is the published path itself: the file must survive unchanged and
// its MD5 must be recorded; the second run must then replace it with the new program.
TEST_F(PublishTest, LauncherExecutableMayAlreadyBeThePublishedCopy) {
    const std::filesystem::path published = site / "launcher" / "Brenmoor-Vantor.exe";
    write_file(published, windows_program("first"));
    config["launcherExePath"] = path_to_utf8(published);
    run();
    EXPECT_EQ(read_file(published), windows_program("first"));
    EXPECT_EQ(config["launcherUpdate"]["md5"], hashing::md5_file(published));

    write_file(temp / "new.exe", windows_program("second"));
    config["launcherExePath"] = path_to_utf8(temp / "new.exe");
    run();
    EXPECT_EQ(read_file(published), windows_program("second")) << "an earlier copy is replaced";
    EXPECT_EQ(*result.hashes.find("Brenmoor-Vantor.exe"),
              (hashing::HashEntry{hashing::md5_file(published), windows_program("second").size()}));
}

// Players' launchers replace themselves with what is published: a program cut
// short would leave them unable to start, so no run, forced or not, offers it.
TEST_F(PublishTest, ALauncherThatIsNotACompleteWindowsProgramIsNeverPublished) {
    // A successful run with a good executable fixes the published copy and md5.txt that every
    // refused case below must leave as they were.
    const std::filesystem::path published = site / "launcher" / "Brenmoor-Vantor.exe";
    write_file(site / "Patch-J.zip", "abc");
    config["files"] = Json::array({file_entry("Patch-J.zip")});
    write_file(temp / "good.exe", windows_program("good"));
    config["launcherExePath"] = path_to_utf8(temp / "good.exe");
    run();
    const std::string md5_before = read_file(site / "md5.txt");

    // Two layouts keep their full length but point inside the header beyond the file's end: one
    // through a section table field, the other through a byte in the header offset field named by
    // its label.
    std::string section_past_end = windows_program();
    section_past_end[testing::program_layout::SECTION_TABLE + 40 + 21] = 0x30;
    std::string offset_past_end = windows_program();
    offset_past_end[0x3E] = 0x01;
    const std::pair<const char*, std::string> refused[] = {
        {"cut at 4 KiB", windows_program().substr(0, 4096)},
        {"a section past the end", section_past_end},
        {"e_lfanew past the end", offset_past_end},
        {"too short", "MZ"},
        {"not a program", "abc"},
    };
    for (const auto& [name, bytes] : refused) {
        write_file(temp / "cut.exe", bytes);
        config["launcherExePath"] = path_to_utf8(temp / "cut.exe");
        // Both a real run and a dry run must refuse, so nothing can be published or even previewed
        // as valid.
        for (const bool dry_run : {false, true}) {
            options.dry_run = dry_run;
            try {
                run();
                ADD_FAILURE() << name << " published";
            } catch (const PublishError& error) {
                EXPECT_NE(std::string(error.what()).find("is not a complete Windows program"),
                          std::string::npos)
                    << name << ": " << error.what();
            }
        }
        EXPECT_EQ(read_file(published), windows_program("good")) << name;
        EXPECT_EQ(read_file(site / "md5.txt"), md5_before) << name;
        EXPECT_EQ(leftover_temporaries(site), std::vector<std::string>{}) << name;
    }
}

TEST_F(PublishTest, RefusesAConfigurationItCannotPublishBeforeWritingAnything) {
    // The refused shapes are a "|" in a name, a leading "#", a parent or subfolder path, a
    // trailing space, an entry that is a bare string, an archive that is not a string, and "files"
    // that is an object instead of an array.
    const Json refused[] = {
        Json::array({file_entry("Patch-J.zip"), file_entry("a|b.zip")}),
        Json::array({file_entry("#hidden.zip")}),
        Json::array({file_entry("../outside.zip")}),
        Json::array({file_entry("sub/inside.zip")}),
        Json::array({file_entry("trailing.zip ")}),
        Json::array({Json("Patch-J.zip")}),
        Json::array({Json{{"archive", 7}}}),
        Json{{"archive", "Patch-J.zip"}},
    };
    write_file(site / "Patch-J.zip", "abc");
    // Each must throw before the launcher folder or md5.txt exists and before lastPublished is
    // set.
    for (const Json& files : refused) {
        config["files"] = files;
        EXPECT_THROW(run(), PublishError) << files.dump();
        EXPECT_FALSE(std::filesystem::exists(site / "launcher")) << files.dump();
        EXPECT_FALSE(std::filesystem::exists(site / "md5.txt")) << files.dump();
        EXPECT_FALSE(config.contains("lastPublished"));
    }

    config["files"] = Json::array({file_entry("a|b.zip")});
    try {
        run();
    } catch (const PublishError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot publish the archive \"a|b.zip\": the name holds \"|\", which separates "
                  "the fields of md5.txt");
    }

    config["files"] = Json::array();
    // A branding value that is a string rather than an object is refused the same way, before the
    // launcher folder is made.
    config["branding"] = "gold";
    EXPECT_THROW(run(), PublishError);
    EXPECT_FALSE(std::filesystem::exists(site / "launcher"));
}

TEST_F(PublishTest, AFailedDocumentWriteEndsTheRunWithoutLastPublished) {
    // A folder at launcher.json's path makes its write fail with std::system_error; md5.txt is
    // written earlier and remains, but lastPublished is not set.
    std::filesystem::create_directories(site / "launcher.json" / "occupied");
    EXPECT_THROW(run(), std::system_error);
    EXPECT_FALSE(config.contains("lastPublished"));
    EXPECT_TRUE(std::filesystem::exists(site / "md5.txt")) << "written before the failure";
    EXPECT_EQ(leftover_temporaries(site), std::vector<std::string>{});
}

// Covers a copy, a missing source (nullopt), a source that does not exist, and a destination under
// a regular file; the last passes an empty LogFn, so only three lines arrive and no call may
// throw.
TEST(CopyAsset, LogsEachOutcomeAndNeverThrows) {
    TempDir temp;
    write_file(temp / "source.png", "png");
    std::vector<std::string> lines;
    const LogFn log = [&](const std::string& line) { lines.push_back(line); };

    copy_asset(temp / "source.png", temp / "out.png", "out.png", log);
    copy_asset(std::nullopt, temp / "none.png", "none.png", log);
    copy_asset(temp / "missing.png", temp / "lost.png", "lost.png", log);
    copy_asset(temp / "source.png", temp / "source.png" / "below.png", "below.png", {});

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Published out.png");
    EXPECT_EQ(lines[1], "Skipped none.png (no source file)");
    EXPECT_TRUE(lines[2].starts_with("Could not publish lost.png: Cannot copy ")) << lines[2];
    EXPECT_EQ(read_file(temp / "out.png"), "png");
    EXPECT_FALSE(std::filesystem::exists(temp / "lost.png"));
}

// Results come back in list order whatever the job count; the missing file's error is thrown by
// the next() call at its place, and later entries are still returned.
TEST(FileHashQueue, GivesResultsInListOrderAndErrorsInTheirPlace) {
    TempDir temp;
    write_file(temp / "a", "a");
    write_file(temp / "abc", "abc");
    for (unsigned jobs : {1u, 2u, 3u}) {
        // The duplicated "a" at the end is never requested, so the queue is destroyed with work
        // left.
        FileHashQueue queue({temp / "a", temp / "missing", temp / "abc", temp / "a"}, jobs);
        EXPECT_EQ(queue.next().md5, MD5_OF_A) << jobs;
        EXPECT_THROW(queue.next(), std::exception) << jobs;
        const FileDigest abc = queue.next();
        EXPECT_EQ(abc.md5, MD5_OF_ABC) << jobs;
        EXPECT_EQ(abc.size, 3u) << jobs;
    }
    // Leaving with files still being read ahead must neither hang nor leak.
    FileHashQueue abandoned({temp / "a", temp / "abc", temp / "abc"}, 2);
    EXPECT_EQ(abandoned.next().md5, MD5_OF_A);
}

} // namespace
} // namespace brenmoor::publisher
