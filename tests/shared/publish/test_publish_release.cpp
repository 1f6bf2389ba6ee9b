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

// Fixture with three configured archives: Patch-J.zip in the public folder, Addon.zip under
// launcher/ with its hash check off, and Missing.zip, which does not exist. It also has a launcher
// build, a saved signing key and a clock the tests move.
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
        // Accepts the manifest with the fixture's public key at the current `now`, the way a
        // launcher does.
        return release::accept_manifest(read_file(folder / "release.json"),
                                        read_file(folder / "release.json.sig"), {key.public_key()},
                                        now, 0);
    }

    VerifyReport verify(release::Clock::time_point when) {
        ReleaseCheck check;
        check.key = key.public_key();
        check.now = when;
        // The arguments other than `check` are passed unchanged in every call; only the key and
        // the time of the check vary.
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

// The signed list is launcher.json and md5.txt, then the archives in configuration order with
// Missing.zip skipped, then the launcher under its served name. Addon.zip is listed although its
// hash check is off.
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

    // Times are floored to whole seconds. The first serial is the publish time in seconds since
    // the epoch. The final log line states the serial, the count of signed files and the expiry.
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
    // The first five entries are the ones the previous test lists; the pictures follow them.
    std::vector<std::pair<std::string, release::SignedFile>> pictures(manifest.files.begin() + 5,
                                                                      manifest.files.end());
    // The logo and banner are copied under launcher/ (the JPEG banner is served as banner.png),
    // and the icon goes to two places. News images are taken only from URLs under the base URL or
    // a mirror, with %20 decoded and the query dropped. Skipped: another host, a missing file, a
    // path climbing out with "..", the logo a second time, release.json itself, "None" and a story
    // that is not an object.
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
    // Exactly two problems, in this order: the changed banner and the news picture that is gone.
    EXPECT_EQ(problems_of(verify(now)),
              "launcher/banner.png: differs from release.json (size or SHA-256)\n"
              "news/mirrored.png is in release.json but neither in md5.txt nor in the public "
              "folder\n");
}

// The serial follows the clock but always grows by at least one over the serial the folder already
// holds.
TEST_F(SignedPublishTest, TheSerialGrowsWithEveryRunEvenWhenTheClockDoesNot) {
    publish_now();
    const std::uint64_t first = result.release->serial;
    publish_now();
    EXPECT_EQ(result.release->serial, first + 1);
    // The clock set back two days still gets first + 2.
    now -= 48h; // a clock set back
    publish_now();
    EXPECT_EQ(result.release->serial, first + 2);
    // A public folder rebuilt from nothing: the clock still keeps it growing.
    std::filesystem::remove_all(site);
    std::filesystem::create_directories(site);
    now += 96h;
    publish_now();
    // With no earlier release left, the serial comes from the clock alone: 48 hours after the
    // first publish, 172,800 above `first`.
    EXPECT_GT(result.release->serial, first + 2);
}

TEST_F(SignedPublishTest, TheLifetimeIsASettingWithinBounds) {
    // A fractional lifetime is allowed: 1.5 days gives 36 hours.
    config[EXPIRY_DAYS_KEY] = 1.5;
    publish_now();
    EXPECT_EQ(result.release->expires - result.release->published, 36h);
    // Zero, a negative value, 367 and a number written as a string are all refused.
    for (const Json& bad : {Json(0), Json(367), Json("14"), Json(-1)}) {
        config[EXPIRY_DAYS_KEY] = bad;
        EXPECT_THROW(publish_now(), PublishError) << bad.dump();
    }
}

TEST_F(SignedPublishTest, AKeyThatCannotBeReadStopsTheRunBeforeAnythingIsWritten) {
    write_file(temp / "not-a-key.pem", "nonsense");
    // Covers both a missing file and a file that holds no key. The error must name the path, and
    // neither md5.txt, the launcher copy nor a lastPublished entry in the configuration may
    // appear.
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
    // An empty string, null and a missing setting all mean an unsigned run. The run still succeeds
    // but writes no release.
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

// The serial grows by the seconds elapsed, 7 × 24 × 3600 = 604,800, and the expiry moves by the
// same week. The files and md5.txt stay untouched.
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
    // Signing again needs a published release, a key, and the same key that signed it.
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
    // Each row publishes afresh first, so a spoil from one row cannot affect the next. The
    // expected text must appear as a whole line of the report.
    const auto at_publish = [this] { return verify(now); };
    // The expired row checks 15 days on, past the default lifetime. The tampered row adds one
    // space to break the signature. The edited row changes both copies of launcher.json alike, so
    // only the signed hash can catch it. The last row checks with no key.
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
    // `result.hashes` holds the MD5 the run computed for each archive; it is swapped for the MD5
    // of the new bytes.
    const std::string old_md5 = result.hashes.find("Patch-J.zip")->md5;
    std::string md5_text = read_file(site / "md5.txt");
    md5_text.replace(md5_text.find(old_md5), old_md5.size(),
                     hashing::md5_file(site / "Patch-J.zip"));
    write_file(site / "md5.txt", md5_text);
    write_file(site / "launcher" / "md5.txt", md5_text);
    // The MD5 check itself reports nothing. Only the comparison with the signed list flags md5.txt
    // and the archive.
    EXPECT_EQ(problems_of(verify(now)),
              "md5.txt differs from the signed release\n"
              "Patch-J.zip: differs from release.json (size or SHA-256)\n");
}

// The release key and the online key apart: the signing machine signs the
// list naming the online key, the web host holds only the online key and
// renews the list's freshness.
class KeysApartTest : public SignedPublishTest {
protected:
    // `host` is copied before the online key list and the 30-day lifetime are added to `config`,
    // and it loses the signing key. It therefore holds only the online key, and its own publish or
    // renewal cannot sign a list.
    void SetUp() override {
        SignedPublishTest::SetUp();
        online.save_private(online_file);
        host = config;
        host.erase(SIGNING_KEY_KEY);
        host[FRESHNESS_KEY_KEY] = path_to_utf8(online_file);
        config[FRESHNESS_KEYS_KEY] = Json::array({online.public_key().base64()});
        config[EXPIRY_DAYS_KEY] = 30;
    }

    // The release as a launcher that trusts only the release key takes it,
    // and until when it is current.
    release::Seconds accepted_until(const std::filesystem::path& folder) {
        // The list is accepted with the release key alone. The note signed by the online key is
        // then accepted only because the signed list names that key. The result is the time until
        // which the release counts as current.
        const std::string bytes = read_file(folder / "release.json");
        const release::Manifest manifest = release::accept_signed_manifest(
            bytes, read_file(folder / "release.json.sig"), {key.public_key()}, 0);
        return release::accept_freshness(
            manifest, bytes,
            release::SignedText{read_file(folder / "freshness.json"),
                                read_file(folder / "freshness.json.sig")},
            {key.public_key()}, std::chrono::floor<std::chrono::seconds>(now));
    }

    std::filesystem::path online_file = temp / "keys" / "freshness-key.pem";
    release::SigningKey online = release::SigningKey::generate();
    ServerConfig host;
};

TEST_F(KeysApartTest, TheSigningMachineNamesTheOnlineKeyAndTheHostRenews) {
    publish_now();
    ASSERT_TRUE(result.release);
    EXPECT_EQ(result.release->freshness_keys, release::TrustedKeys{online.public_key()});
    // The machine that signs the list holds no online key, so it writes no freshness note.
    EXPECT_FALSE(std::filesystem::exists(site / "freshness.json"))
        << "the signing machine holds no online key";
    const std::string signed_list = read_file(site / "release.json");

    now += 24h;
    const FreshnessRenewal renewal = renew_freshness(host, {}, options);
    EXPECT_TRUE(renewal.unsigned_changes.empty());
    const auto renewed_at = std::chrono::floor<std::chrono::seconds>(now);
    // A renewal one day later lasts two days from the renewal time, in both the public folder and
    // launcher/.
    EXPECT_EQ(renewal.note.expires, renewed_at + std::chrono::days(2));
    EXPECT_EQ(accepted_until(site), renewed_at + std::chrono::days(2));
    EXPECT_EQ(accepted_until(site / "launcher"), renewed_at + std::chrono::days(2));
    EXPECT_EQ(read_file(site / "release.json"), signed_list) << "the list is never re-signed";

    // A renewal never outlasts the list: a day before its expiry, one day
    // is all the host can give.
    now = PUBLISHED + std::chrono::days(29);
    // Renewed at day 29 of a 30-day list, the note expires with the list, not two days later.
    EXPECT_EQ(renew_freshness(host, {}, options).note.expires, result.release->expires);

    ReleaseCheck on_host;
    // The host holds no release key. With `signed_elsewhere` set, verify needs none to pass.
    on_host.signed_elsewhere = true;
    on_host.now = now;
    EXPECT_TRUE(verify_public_folder(site, {}, 1, on_host).ok())
        << problems_of(verify_public_folder(site, {}, 1, on_host));
}

TEST_F(KeysApartTest, BothKeysOnOneHostSignAndRenewInOneRun) {
    // With both keys on one machine the run signs the list and writes a note. A lifetime of 0.5
    // days gives a 12-hour note.
    config[FRESHNESS_KEY_KEY] = path_to_utf8(online_file);
    config[FRESHNESS_DAYS_KEY] = 0.5;
    publish_now();
    EXPECT_EQ(result.release->freshness_keys, release::TrustedKeys{online.public_key()})
        << "named once, whether listed or held";
    EXPECT_EQ(accepted_until(site), std::chrono::floor<std::chrono::seconds>(now) + 12h);
    EXPECT_TRUE(verify(now).ok()) << problems_of(verify(now));

    now += 6h;
    resign_release(config, {}, options);
    // The note is bound to the list's hash, so signing again six hours later must issue a new note
    // for the new list.
    EXPECT_EQ(accepted_until(site / "launcher"),
              std::chrono::floor<std::chrono::seconds>(now) + 12h)
        << "signing again renews the note for the new list";

    // A launcher running past the note finds the release frozen, and so
    // does verify, though the list itself is good for weeks.
    const VerifyReport late = verify(now + 13h);
    // Thirteen hours after a 12-hour note, verify reports the expired note even though the list is
    // still valid.
    EXPECT_NE(problems_of(late).find("freshness.json: its signature expired on "),
              std::string::npos)
        << problems_of(late);
}

TEST_F(KeysApartTest, TheOnlineKeyAloneNeverSignsFiles) {
    publish_now();
    const std::string signed_list = read_file(site / "release.json");
    const std::string md5_text = read_file(site / "md5.txt");

    // publish on the host refuses before it writes a thing.
    write_file(site / "New.zip", "new");
    host["files"].push_back({{"archive", "New.zip"}});
    try {
        // Publish can write into the configuration it is given, so it gets a copy and `host` stays
        // as set for the renewal below.
        ServerConfig copy = host;
        publish(copy, {}, options);
        ADD_FAILURE() << "published with only the online key";
    } catch (const PublishError& error) {
        EXPECT_NE(std::string(error.what())
                      .find("run brenmoor-publish publish on the signing "
                            "machine"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(read_file(site / "md5.txt"), md5_text);

    // A renewal names every change the list does not cover and renews the
    // signed list as it was, nothing else.
    write_file(site / "Patch-J.zip", "patch J");
    write_file(site / "launcher" / "md5.txt", md5_text + "\n");
    std::vector<std::string> lines;
    const FreshnessRenewal renewal = renew_freshness(
        host, [&](const std::string& line) { lines.push_back(line); }, options);
    // Every file that differs from the signed list, or is not in it, is named in this order, and
    // the first also opens the log. The list and md5.txt stay as they were.
    EXPECT_EQ(renewal.unsigned_changes,
              (std::vector<std::string>{"launcher/md5.txt differs from the signed release",
                                        "Patch-J.zip differs from the signed release",
                                        "New.zip is not in the signed release"}));
    EXPECT_EQ(lines.front(), "Not signed: launcher/md5.txt differs from the signed release");
    EXPECT_EQ(read_file(site / "release.json"), signed_list);
    EXPECT_EQ(read_file(site / "md5.txt"), md5_text);
    // The note names the signed list by the SHA-256 of its exact bytes.
    EXPECT_EQ(release::parse_freshness(read_file(site / "freshness.json")).release,
              release::sha256_hex(signed_list));
}

TEST_F(KeysApartTest, ARenewalRefusesWhatTheOnlineKeyCannotVouchFor) {
    struct Row {
        const char* what;
        std::function<void()> arrange;
        const char* says;
    };
    const Row rows[] = {
        {"nothing signed yet", [] {}, "No signed release in "},
        {"a list that names no online key",
         [this] {
             config.erase(FRESHNESS_KEYS_KEY);
             publish_now();
         },
         "does not name this freshness key"},
        {"a list past its own expiry",
         [this] {
             publish_now();
             now += std::chrono::days(31);
         },
         "expired at 2026-11-01T12:00:00Z"},
        {"no online key here",
         [this] {
             publish_now();
             host.erase(FRESHNESS_KEY_KEY);
         },
         "names no \"freshnessKey\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts with no release.json. The first row leaves it that way; the others
        // publish their own.
        std::filesystem::remove_all(site / "release.json");
        row.arrange();
        try {
            renew_freshness(host, {}, options);
            ADD_FAILURE() << "renewed";
        } catch (const PublishError& error) {
            EXPECT_NE(std::string(error.what()).find(row.says), std::string::npos) << error.what();
        }
        // `config` holds no online key, so only a renewal could write this file, and a refused
        // renewal must write nothing.
        EXPECT_FALSE(std::filesystem::exists(site / "freshness.json"));
        // The key settings and the clock are restored for the next row, since the rows change
        // `host`, `config` and `now`.
        host[FRESHNESS_KEY_KEY] = path_to_utf8(online_file);
        config[FRESHNESS_KEYS_KEY] = Json::array({online.public_key().base64()});
        now = PUBLISHED;
    }
}

} // namespace
} // namespace brenmoor::publisher
