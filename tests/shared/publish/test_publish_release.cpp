// The signed release a publish run writes, signing it again, and checking it.
#include "shared/platform/encoding.h"
#include "shared/platform/files.h"
#include "shared/publish/publisher.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::publisher {
namespace {

using namespace std::chrono_literals;
using platform::path_to_utf8;
using testing::read_file;
using testing::TempDir;
using testing::windows_program;
using testing::write_file;

// 2026-10-02T12:00:00Z
const release::Clock::time_point PUBLISHED{std::chrono::sys_days(std::chrono::year(2026) / 10 / 2) +
                                           12h};

class SignedPublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(site / "Patch-J.zip", "patch j");
        write_file(site / "launcher" / "Addon.zip", "addon");
        write_file(temp / "build" / "launcher.exe", windows_program());
        std::filesystem::create_directories(key_file.parent_path());
        key.save_private(key_file);
        config = default_server_config();
        config["publicFolder"] = path_to_utf8(site);
        config["logoPath"] = "";
        config["launcherExePath"] = path_to_utf8(temp / "build" / "launcher.exe");
        config["files"] = Json::array({{{"archive", "Patch-J.zip"}},
                                       {{"archive", "Addon.zip"}, {"hashCheck", false}},
                                       {{"archive", "Missing.zip"}}});
        config[SIGNING_KEY_KEY] = path_to_utf8(key_file);
        options.resource_dir = temp / "no-resources";
        options.release_clock = [this] { return now; };
    }

    std::vector<std::string> publish_now() {
        std::vector<std::string> lines;
        result = publish(
            config, [&](const std::string& line) { lines.push_back(line); }, options);
        return lines;
    }

    // The manifest served from `folder`, checked as a launcher checks it.
    release::Manifest served(const std::filesystem::path& folder) {
        return release::accept_manifest(read_file(folder / "release.json"),
                                        read_file(folder / "release.json.sig"), {key.public_key()},
                                        now, 0);
    }

    VerifyReport verify(release::Clock::time_point when) {
        ReleaseCheck check;
        check.key = key.public_key();
        check.now = when;
        return verify_public_folder(site, {}, 1, check);
    }

    TempDir temp;
    std::filesystem::path site = temp / "public";
    std::filesystem::path key_file = temp / "keys" / "signing-key.pem";
    release::SigningKey key = release::SigningKey::generate();
    release::Clock::time_point now = PUBLISHED;
    ServerConfig config;
    PublishOptions options;
    PublishResult result;
};

std::string problems_of(const VerifyReport& report) {
    std::string all;
    for (const std::string& problem : report.problems) {
        all += problem + "\n";
    }
    return all;
}

TEST_F(SignedPublishTest, ListsEveryPublishedFileWithItsServedBytes) {
    const std::vector<std::string> lines = publish_now();
    ASSERT_TRUE(result.release);
    const release::Manifest manifest = served(site);
    EXPECT_EQ(manifest, *result.release);
    EXPECT_EQ(served(site / "launcher"), manifest) << "both places serve the same release";
    EXPECT_EQ(read_file(site / "launcher" / "release.json"), read_file(site / "release.json"));

    std::vector<std::string> names;
    for (const auto& [name, file] : manifest.files) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"launcher.json", "md5.txt", "Patch-J.zip",
                                               "Addon.zip", "Brenmoor-Vantor.exe"}));
    EXPECT_EQ(*manifest.find("launcher.json"),
              release::describe_file(site / "launcher" / "launcher.json"));
    EXPECT_EQ(*manifest.find("md5.txt"), release::describe_file(site / "md5.txt"));
    EXPECT_EQ(*manifest.find("Patch-J.zip"), release::describe_bytes("patch j"));
    EXPECT_EQ(*manifest.find("Addon.zip"), release::describe_bytes("addon"));
    EXPECT_EQ(*manifest.find("Brenmoor-Vantor.exe"), release::describe_bytes(windows_program()));

    const auto published_at = std::chrono::floor<std::chrono::seconds>(PUBLISHED);
    EXPECT_EQ(manifest.published, published_at);
    EXPECT_EQ(manifest.expires, published_at + std::chrono::days(release::DEFAULT_EXPIRY_DAYS));
    EXPECT_EQ(manifest.serial, static_cast<std::uint64_t>(published_at.time_since_epoch().count()));
    EXPECT_EQ(lines.back(), "Wrote release.json (release " + std::to_string(manifest.serial) +
                                ", 5 signed files, expires 2026-10-16T12:00:00Z)");
    EXPECT_TRUE(verify(now).ok()) << problems_of(verify(now));
}

// The logo, banner and icons the run copies, and the news pictures the
// public folder holds, are listed under their path in the public folder, so
// a launcher that checks signatures can hold a mirror to their bytes.
TEST_F(SignedPublishTest, ListsEveryPublishedPictureUnderItsPathInThePublicFolder) {
    write_file(temp / "art" / "logo.png", "operator logo");
    write_file(temp / "art" / "banner.jpg", "operator banner");
    write_file(options.resource_dir / "icon.ico", "icon");
    write_file(site / "news" / "Hall of Heroes.png", "hall");
    write_file(site / "news" / "mirrored.png", "mirrored");
    write_file(site / "news" / "other-host.png", "other host");
    write_file(temp / "outside.png", "outside the public folder");
    config["logoPath"] = path_to_utf8(temp / "art" / "logo.png");
    config["bannerPath"] = path_to_utf8(temp / "art" / "banner.jpg");
    config["baseUrl"] = "https://play.example/wow/";
    config["mirrors"] = Json::array({"https://play.example/wow", "http://mirror.example"});
    const auto story = [](const std::string& image) { return Json{{"image", image}}; };
    config["news"] = Json::array({
        story("https://play.example/wow/news/Hall%20of%20Heroes.png?v=2"),
        story("http://mirror.example/news/mirrored.png"),
        story("https://pictures.example/news/other-host.png"),
        story("https://play.example/wow/news/missing.png"),
        story("https://play.example/wow/news/../../outside.png"),
        story("https://play.example/wow/launcher/logo.png"), // listed once
        story("https://play.example/wow/release.json"),      // cannot list itself
        story("None"),
        Json("not a story"),
    });

    publish_now();

    const release::Manifest manifest = served(site);
    std::vector<std::pair<std::string, release::SignedFile>> pictures(manifest.files.begin() + 5,
                                                                      manifest.files.end());
    const std::vector<std::pair<std::string, release::SignedFile>> expected = {
        {"launcher/logo.png", release::describe_bytes("operator logo")},
        {"launcher/banner.png", release::describe_bytes("operator banner")},
        {"favicon.ico", release::describe_bytes("icon")},
        {"launcher/favicon.ico", release::describe_bytes("icon")},
        {"news/Hall of Heroes.png", release::describe_bytes("hall")},
        {"news/mirrored.png", release::describe_bytes("mirrored")},
    };
    EXPECT_EQ(pictures, expected);
    EXPECT_TRUE(verify(now).ok()) << problems_of(verify(now));

    // A picture swapped after publishing is what verify now reports.
    write_file(site / "launcher" / "banner.png", "another banner");
    std::filesystem::remove(site / "news" / "mirrored.png");
    EXPECT_EQ(problems_of(verify(now)),
              "launcher/banner.png: differs from release.json (size or SHA-256)\n"
              "news/mirrored.png is in release.json but neither in md5.txt nor in the public "
              "folder\n");
}

TEST_F(SignedPublishTest, TheSerialGrowsWithEveryRunEvenWhenTheClockDoesNot) {
    publish_now();
    const std::uint64_t first = result.release->serial;
    publish_now();
    EXPECT_EQ(result.release->serial, first + 1);
    now -= 48h; // a clock set back
    publish_now();
    EXPECT_EQ(result.release->serial, first + 2);
    // A public folder rebuilt from nothing: the clock still keeps it growing.
    std::filesystem::remove_all(site);
    std::filesystem::create_directories(site);
    now += 96h;
    publish_now();
    EXPECT_GT(result.release->serial, first + 2);
}

TEST_F(SignedPublishTest, TheLifetimeIsASettingWithinBounds) {
    config[EXPIRY_DAYS_KEY] = 1.5;
    publish_now();
    EXPECT_EQ(result.release->expires - result.release->published, 36h);
    for (const Json& bad : {Json(0), Json(367), Json("14"), Json(-1)}) {
        config[EXPIRY_DAYS_KEY] = bad;
        EXPECT_THROW(publish_now(), PublishError) << bad.dump();
    }
}

TEST_F(SignedPublishTest, AKeyThatCannotBeReadStopsTheRunBeforeAnythingIsWritten) {
    write_file(temp / "not-a-key.pem", "nonsense");
    for (const std::filesystem::path& bad : {temp / "missing.pem", temp / "not-a-key.pem"}) {
        config[SIGNING_KEY_KEY] = path_to_utf8(bad);
        try {
            publish_now();
            ADD_FAILURE() << "published with " << path_to_utf8(bad);
        } catch (const PublishError& error) {
            EXPECT_NE(std::string(error.what()).find(path_to_utf8(bad)), std::string::npos)
                << error.what();
        }
        EXPECT_FALSE(std::filesystem::exists(site / "md5.txt"));
        EXPECT_FALSE(std::filesystem::exists(site / "launcher" / "Brenmoor-Vantor.exe"));
        EXPECT_FALSE(config.contains("lastPublished"));
    }
}

TEST_F(SignedPublishTest, WithoutASigningKeyNoReleaseIsWritten) {
    for (const Json& off : {Json(""), Json(nullptr)}) {
        config[SIGNING_KEY_KEY] = off;
        publish_now();
        EXPECT_FALSE(result.release);
        EXPECT_FALSE(std::filesystem::exists(site / "release.json"));
    }
    config.erase(SIGNING_KEY_KEY);
    publish_now();
    EXPECT_FALSE(std::filesystem::exists(site / "launcher" / "release.json.sig"));
}

TEST_F(SignedPublishTest, SigningAgainRenewsSerialAndExpiryForTheSameFiles) {
    publish_now();
    const release::Manifest first = *result.release;
    const std::string md5_before = read_file(site / "md5.txt");
    now += 7 * 24h;
    const release::Manifest renewed = resign_release(config, {}, options);
    EXPECT_EQ(renewed.files, first.files);
    EXPECT_EQ(renewed.serial, first.serial + 7 * 24 * 3600);
    EXPECT_EQ(renewed.expires, first.expires + std::chrono::days(7));
    EXPECT_EQ(served(site), renewed);
    EXPECT_EQ(served(site / "launcher"), renewed);
    EXPECT_EQ(read_file(site / "md5.txt"), md5_before) << "nothing but the release changes";
}

TEST_F(SignedPublishTest, SigningAgainNeedsAReleaseSignedWithTheSameKey) {
    EXPECT_THROW(resign_release(config, {}, options), PublishError) << "nothing published yet";
    publish_now();
    const release::SigningKey other = release::SigningKey::generate();
    other.save_private(temp / "other.pem");
    config[SIGNING_KEY_KEY] = path_to_utf8(temp / "other.pem");
    EXPECT_THROW(resign_release(config, {}, options), PublishError);
    config.erase(SIGNING_KEY_KEY);
    EXPECT_THROW(resign_release(config, {}, options), PublishError);
}

TEST_F(SignedPublishTest, VerifyFindsEveryWayTheReleaseCanGoWrong) {
    struct Row {
        const char* what;
        std::function<void()> spoil;
        std::function<VerifyReport()> check;
        const char* expected;
    };
    const auto at_publish = [this] { return verify(now); };
    const Row rows[] = {
        {"expired", [] {}, [this] { return verify(now + std::chrono::days(15)); },
         "release.json expired at 2026-10-16T12:00:00Z: launchers refuse it; publish again, or "
         "keep watch running"},
        {"tampered manifest",
         [this] { write_file(site / "release.json", read_file(site / "release.json") + " "); },
         at_publish, "release.json is not signed with the configured signingKey"},
        {"document edited after publishing",
         [this] {
             write_file(site / "launcher.json", read_file(site / "launcher.json") + "\n");
             write_file(site / "launcher" / "launcher.json", read_file(site / "launcher.json"));
         },
         at_publish, "launcher.json differs from the signed release"},
        {"missing signature", [this] { std::filesystem::remove(site / "release.json.sig"); },
         at_publish, "release.json.sig is missing"},
        {"no key to check with", [] {}, [this] { return verify_public_folder(site, {}, 1, {}); },
         "release.json is published, but the configuration names no signingKey to check it "
         "with"},
    };
    for (const Row& row : rows) {
        publish_now();
        row.spoil();
        const VerifyReport report = row.check();
        EXPECT_NE(problems_of(report).find(std::string(row.expected) + "\n"), std::string::npos)
            << row.what << "\n"
            << problems_of(report);
    }
}

TEST_F(SignedPublishTest, VerifyComparesEachFileWithTheSignedSha256) {
    publish_now();
    // The archive replaced and md5.txt edited to match it: the MD5 check is
    // satisfied, the signed release is not.
    write_file(site / "Patch-J.zip", "patch J");
    const std::string old_md5 = result.hashes.find("Patch-J.zip")->md5;
    std::string md5_text = read_file(site / "md5.txt");
    md5_text.replace(md5_text.find(old_md5), old_md5.size(),
                     hashing::md5_file(site / "Patch-J.zip"));
    write_file(site / "md5.txt", md5_text);
    write_file(site / "launcher" / "md5.txt", md5_text);
    EXPECT_EQ(problems_of(verify(now)),
              "md5.txt differs from the signed release\n"
              "Patch-J.zip: differs from release.json (size or SHA-256)\n");
}

} // namespace
} // namespace brenmoor::publisher
