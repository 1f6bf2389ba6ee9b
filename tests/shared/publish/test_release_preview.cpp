#include "shared/platform/encoding.h"
#include "shared/publish/line_diff.h"
#include "shared/publish/release_preview.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::publisher {
namespace {

namespace fs = std::filesystem;
using platform::path_to_utf8;
using testing::TempDir;
using testing::windows_program;
using testing::write_file;

using Lines = std::vector<std::string>;

TEST(LineDiff, UnifiedHunks) {
    struct Case {
        const char* name;
        Lines before;
        Lines after;
        Lines diff;
    };
    const Lines ten = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    Lines five_changed = ten;
    five_changed[4] = "five";
    Lines two_apart = ten;
    two_apart[0] = "one";
    two_apart[9] = "ten";
    const Case cases[] = {
        {"same", ten, ten, {}},
        {"one line changed",
         ten,
         five_changed,
         {"@@ -3,5 +3,5 @@", " 3", " 4", "-5", "+five", " 6", " 7"}},
        {"changes far apart make two hunks",
         ten,
         two_apart,
         {"@@ -1,3 +1,3 @@", "-1", "+one", " 2", " 3", "@@ -8,3 +8,3 @@", " 8", " 9", "-10",
          "+ten"}},
        {"inserted at the top", {"a", "b"}, {"x", "a", "b"}, {"@@ -1,2 +1,3 @@", "+x", " a", " b"}},
        {"from nothing", {}, {"a"}, {"@@ -0,0 +1,1 @@", "+a"}},
        {"removed at the end", {"a", "b", "c"}, {"a", "b"}, {"@@ -1,3 +1,2 @@", " a", " b", "-c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unified_diff(c.before, c.after), c.diff) << c.name;
    }
}

class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(site);
        config = default_server_config();
        config["publicFolder"] = path_to_utf8(site);
        config["baseUrl"] = "https://127.0.0.1:8443";
        config["logoPath"] = "";
        config["files"] =
            Json::array({entry("Patch-J.zip"), entry("Old.zip"), entry("Loose.zip", false)});
        write_file(site / "Patch-J.zip", "patch j, first build");
        write_file(site / "Old.zip", "old");
        write_file(site / "Loose.zip", "loose");
        ServerConfig published = config;
        publish(published);
    }

    static Json entry(const std::string& archive, bool hash_check = true) {
        return {{"archive", archive}, {"destination", "Data"}, {"hashCheck", hash_check}};
    }

    PublishResult dry_run() {
        PublishOptions options;
        options.dry_run = true;
        return publish(config, {}, options);
    }

    TempDir temp;
    fs::path site = temp / "public";
    ServerConfig config;
};

TEST_F(PreviewTest, ArchivesAddedChangedRemovedAndWhatPlayersDownload) {
    write_file(site / "Patch-J.zip", "patch j, the second build");
    write_file(site / "New.zip", "new!");
    write_file(site / "Loose.zip", "loose, changed");
    config["files"] =
        Json::array({entry("Patch-J.zip"), entry("New.zip"), entry("Loose.zip", false)});
    config["branding"]["tagline"] = "Season two";

    const ReleasePreview preview = preview_release(site, dry_run());

    ASSERT_EQ(preview.archives.size(), 4u);
    const auto expect_change = [&](std::size_t i, ArchiveChange::Kind kind, const char* name,
                                   std::optional<std::uint64_t> old_size,
                                   std::optional<std::uint64_t> new_size) {
        EXPECT_EQ(preview.archives[i].kind, kind) << name;
        EXPECT_EQ(preview.archives[i].name, name);
        EXPECT_EQ(preview.archives[i].old_size, old_size) << name;
        EXPECT_EQ(preview.archives[i].new_size, new_size) << name;
    };
    expect_change(0, ArchiveChange::Kind::changed, "Patch-J.zip", 20, 25);
    expect_change(1, ArchiveChange::Kind::added, "New.zip", std::nullopt, 4);
    expect_change(2, ArchiveChange::Kind::changed, "Loose.zip", 5, 14);
    expect_change(3, ArchiveChange::Kind::removed, "Old.zip", 3, std::nullopt);

    // Loose.zip changed, but its hash check is off: an up-to-date player keeps it.
    EXPECT_EQ(preview.downloads, (Lines{"Patch-J.zip", "New.zip"}));
    EXPECT_EQ(preview.download_bytes, 29u);

    const Lines& diff = preview.launcher_json_diff;
    EXPECT_NE(
        std::find(diff.begin(), diff.end(), "-    \"tagline\": \"Begin Your Epic Adventure\""),
        diff.end());
    EXPECT_NE(std::find(diff.begin(), diff.end(), "+    \"tagline\": \"Season two\""), diff.end());
    EXPECT_NE(std::find_if(preview.md5_txt_diff.begin(), preview.md5_txt_diff.end(),
                           [](const std::string& line) { return line.starts_with("-Old.zip"); }),
              preview.md5_txt_diff.end());

    const Lines lines = preview_lines(preview);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  changed  Patch-J.zip  20 bytes -> 25 bytes"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "A player who is up to date downloads 2 files, 29 bytes:"),
              lines.end());
}

TEST_F(PreviewTest, NothingChangedMeansNothingToDownload) {
    const ReleasePreview preview = preview_release(site, dry_run());
    EXPECT_TRUE(preview.archives.empty());
    EXPECT_TRUE(preview.downloads.empty());
    EXPECT_TRUE(preview.launcher_json_diff.empty())
        << ::testing::PrintToString(preview.launcher_json_diff);
    EXPECT_TRUE(preview.md5_txt_diff.empty()) << "the time stamp alone is no change";
}

TEST_F(PreviewTest, ANewerLauncherIsDownloadedByEveryPlayer) {
    write_file(temp / "new.exe", windows_program());
    config["launcherExePath"] = path_to_utf8(temp / "new.exe");
    config["launcherUpdate"] = {{"version", "1.2.0"}};

    ReleasePreview preview = preview_release(site, dry_run());
    EXPECT_EQ(preview.downloads, (Lines{"Brenmoor-Vantor.exe (launcher update)"}));
    EXPECT_EQ(preview.download_bytes, windows_program().size());

    // Announced under the version players run already: nobody fetches it.
    config["launcherUpdate"] = {{"version", "1.1.0"}};
    preview = preview_release(site, dry_run());
    EXPECT_TRUE(preview.downloads.empty());
}

TEST_F(PreviewTest, DryRunWritesNothing) {
    fs::remove_all(site / "launcher");
    write_file(temp / "new.exe", windows_program());
    config["launcherExePath"] = path_to_utf8(temp / "new.exe");
    write_file(site / "Patch-J.zip", "changed");

    std::vector<std::string> log;
    const PublishResult result = [&] {
        PublishOptions options;
        options.dry_run = true;
        return publish(
            config, [&](const std::string& line) { log.push_back(line); }, options);
    }();

    EXPECT_FALSE(fs::exists(site / "launcher"));
    EXPECT_NE(std::find(log.begin(), log.end(), "Would write md5.txt (4 hashed files)"), log.end());
    EXPECT_EQ(result.hashes.find("Brenmoor-Vantor.exe")->size, windows_program().size());
    EXPECT_EQ(result.payload["launcherUpdate"]["md5"],
              result.hashes.find("Brenmoor-Vantor.exe")->md5);
}

} // namespace
} // namespace brenmoor::publisher
