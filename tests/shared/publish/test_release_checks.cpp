/*
 * Tests for inspect_release, the read-only checks run on a release. ReleaseFixture builds a
 * release that passes every check and runs the checks against a clock pinned ahead of real time.
 * Each FINDING_CASES row damages that release in one way and expects exactly one finding with the
 * given severity, kind and text. Further tests cover settings that turn a check off, file times
 * near the run, the files recorded as read, that the disk is left unchanged, and the JSON and line
 * forms of findings.
 */
#include "shared/hashing.h"
#include "shared/platform/encoding.h"
#include "shared/publish/release_checks.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <functional>
#include <gtest/gtest.h>

namespace brenmoor::publisher {
namespace {

namespace fs = std::filesystem;
namespace kind = finding_kind;
using namespace std::chrono_literals;
using platform::path_to_utf8;
using testing::TempDir;
using testing::windows_program;
using testing::write_file;
using testing::write_zip;

// A small release that every check passes: a Data patch whose MPQ is kept,
// an add-on, HTTPS addresses, the built-in news, branding and realm check.
class ReleaseFixture {
public:
    // The add-on entry gives only archive and destination; the release still passes, so the checks
    // accept the other settings being absent.
    ReleaseFixture() {
        fs::create_directories(site);
        write_zip(site / "Patch-J.zip", {{"Patch-J/Patch-J.MPQ", "mpq"}, {"readme.txt", "r"}});
        write_zip(site / "RetailUI.zip", {{"RetailUI/RetailUI.toc", "toc"}});
        config = default_server_config();
        config["publicFolder"] = path_to_utf8(site);
        config["baseUrl"] = "https://127.0.0.1:8443";
        config["mirrors"] = Json::array({"https://127.0.0.1:8443"});
        config["logoPath"] = "";
        config["files"] = Json::array({
            {{"id", "patch-j"},
             {"archive", "Patch-J.zip"},
             {"destination", "Data"},
             {"hashCheck", true},
             {"optional", false},
             {"closeWow", true},
             {"urls", Json::array({"https://127.0.0.1:8443/Patch-J.zip"})}},
            {{"archive", "RetailUI.zip"}, {"destination", "Interface/AddOns"}},
        });
    }

    // Appends an entry to the files list; cases use it to add one archive beside the two that
    // pass.
    void list(Json entry) { config["files"].push_back(std::move(entry)); }

    // Writes the bytes outside the public folder and names that file as the launcher to publish.
    void offer_launcher(const std::string& bytes) {
        write_file(temp / "launcher.exe", bytes);
        config["launcherExePath"] = path_to_utf8(temp / "launcher.exe");
    }

    // The checks of a run at `now`.
    CheckedRelease inspect() const {
        // The clock lambda captures this, so the fixture must outlive the call; every check sees
        // now, never the real time.
        return inspect_release(config, CheckOptions{.clock = [this] { return now; }});
    }
    std::vector<Finding> check() const { return inspect().findings; }

    // The file as last changed `age` before `now` (negative: after it).
    void changed_before_now(const fs::path& file, std::chrono::seconds age) const {
        // ahead is about ten minutes, the gap between now and real time. The file time is set to
        // the file clock's present plus that gap minus age, so at now the file looks age old. For
        // example, age 5 s dates it about 9 min 55 s into the real future.
        const auto ahead = now - release::Clock::now();
        fs::last_write_time(
            file, fs::file_time_type::clock::now() +
                      std::chrono::duration_cast<fs::file_time_type::duration>(ahead - age));
    }

    // A launcher.json as an earlier run published it.
    void publish_before(const Json& document) {
        // Writes only the top-level launcher.json, in the format documents are written in.
        write_file(site / "launcher.json", documents::format_json(document));
    }

    // temp is declared before site, so site's initialiser can build on it; the constructor creates
    // the site folder.
    TempDir temp;
    fs::path site = temp / "public";
    Json config;
    // The files are written moments before the checks run; the checks' clock
    // runs ten minutes ahead, so they count as finished uploads.
    release::Clock::time_point now = release::Clock::now() + std::chrono::minutes(10);
};

// One row of the table: a test name, a step that damages a fresh fixture, and the single finding
// expected.
struct FindingCase {
    std::string name;
    std::function<void(ReleaseFixture&)> arrange;
    Severity severity;
    std::string_view kind;
    std::string text; // part of the message
};

// Lets gtest print a case by its name, since the function member cannot be printed.
void PrintTo(const FindingCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case starts from a fresh ReleaseFixture and must leave exactly one finding, so a case's
// damage must not trip any second check.
const FindingCase FINDING_CASES[] = {
    {"PublicFolderMissing",
     [](ReleaseFixture& f) { f.config["publicFolder"] = path_to_utf8(f.temp / "gone"); },
     Severity::error, kind::PUBLIC_FOLDER_MISSING, "does not exist"},
    {"MapKeyNotAMap", [](ReleaseFixture& f) { f.config["branding"] = "gold"; }, Severity::error,
     kind::CONFIG_INVALID, "\"branding\" must be a map"},
    {"FilesNotAList",
     [](ReleaseFixture& f) {
         // A map given where a list belongs.
         f.config["files"] = Json{{"archive", "a.zip"}};
     },
     Severity::error, kind::CONFIG_INVALID, "\"files\" must be a list"},
    {"ArchiveMissing",
     [](ReleaseFixture& f) {
         // A required archive absent from both the public folder and its launcher folder is an
         // error; the optional one below is only a warning.
         f.list({{"archive", "Patch-Q.zip"}, {"destination", "Data"}});
     },
     Severity::error, kind::ARCHIVE_MISSING, "Patch-Q.zip is listed in files but is in neither"},
    {"OptionalArchiveMissing",
     [](ReleaseFixture& f) {
         f.list({{"archive", "Extra.zip"}, {"optional", true}});
     },
     Severity::warning, kind::ARCHIVE_MISSING, "report the failed download and skip it"},
    {"ArchiveNotZip",
     [](ReleaseFixture& f) {
         write_file(f.site / "wow.exe", "MZ not an archive");
         f.list({{"archive", "wow.exe"}, {"destination", "."}});
     },
     Severity::error, kind::ARCHIVE_NOT_ZIP, "wow.exe is not a ZIP archive the launcher can read"},
    {"EntryEncrypted",
     [](ReleaseFixture& f) {
         // Only the encrypted entry is named; the readable .toc beside it does not make the
         // archive acceptable.
         testing::ZipBuilder()
             .file("Locked/Locked.toc", "toc")
             .encrypted_file("Locked/Locked.lua", "print()", "secret")
             .write(f.site / "Locked.zip");
         f.list({{"archive", "Locked.zip"}, {"destination", "Interface/AddOns"}});
     },
     Severity::error, kind::ARCHIVE_NOT_ZIP,
     "Locked.zip: the launcher cannot unpack the entry Locked/Locked.lua (it is encrypted)"},
    {"EntryClimbsOut",
     [](ReleaseFixture& f) {
         write_zip(f.site / "Maps.zip", {{"good.txt", "g"}, {"../evil.txt", "e"}});
         f.list({{"archive", "Maps.zip"}, {"destination", "Custom"}});
     },
     Severity::error, kind::ARCHIVE_UNSAFE_ENTRY,
     "Maps.zip cannot be unpacked by the launcher (Unsafe zip path: ../evil.txt)"},
    {"AddonTreeClimbsOutOfInterface",
     [](ReleaseFixture& f) {
         // Two entries climb out of Interface, but only the first in archive order is named, and a
         // single finding covers the archive.
         write_zip(f.site / "Hook.zip", {{"Interface/AddOns/Hook/Hook.toc", "t"},
                                         {"Interface/../version.dll", "dll"},
                                         {"Interface/../Wow.exe", "exe"}});
         f.list({{"archive", "Hook.zip"}, {"destination", "Interface/AddOns"}});
     },
     Severity::error, kind::ARCHIVE_UNSAFE_ENTRY,
     "Hook.zip cannot be unpacked by the launcher (Unsafe zip path: Interface/../version.dll)"},
    {"SkippedEntryClimbsOut",
     [](ReleaseFixture& f) {
         // For a Data destination the entry that is not a patch would not be installed, yet its
         // climbing path is still refused.
         write_zip(f.site / "Patch-K.zip",
                   {{"Patch-K.MPQ", "mpq"}, {"docs/../../readme.txt", "not an MPQ"}});
         f.list({{"archive", "Patch-K.zip"}, {"destination", "Data"}});
     },
     Severity::error, kind::ARCHIVE_UNSAFE_ENTRY, "(Unsafe zip path: docs/../../readme.txt)"},
    {"EntryIsAShortName",
     [](ReleaseFixture& f) {
         // An entry in the short-name form with a tilde is refused.
         write_zip(f.site / "Patch-S.zip", {{"PATCH-~1.MPQ", "mpq"}});
         f.list({{"archive", "Patch-S.zip"}, {"destination", "Data"}});
     },
     Severity::error, kind::ARCHIVE_UNSAFE_ENTRY, "(Unsafe zip path: PATCH-~1.MPQ)"},
    {"EntryIsAWindowsDevice",
     [](ReleaseFixture& f) {
         // aux is a reserved device name on Windows; the message names the last path component,
         // not the whole entry path.
         write_zip(f.site / "Tools.zip", {{"Tools/Tools.toc", "t"}, {"Tools/aux.lua", "a"}});
         f.list({{"archive", "Tools.zip"}, {"destination", "Interface/AddOns"}});
     },
     Severity::error, kind::ARCHIVE_UNSAFE_ENTRY, "(Unsafe zip path: aux.lua)"},
    {"DestinationOutsideTheGame",
     [](ReleaseFixture& f) {
         // The entry is fine; the destination itself climbs out of the game folder and is reported
         // as the path.
         write_zip(f.site / "Other.zip", {{"a.txt", "a"}});
         f.list({{"archive", "Other.zip"}, {"destination", "../Other"}});
     },
     Severity::error, kind::ARCHIVE_UNSAFE_ENTRY, "(Unsafe zip path: ../Other)"},
    {"DataPatchNotKept",
     [](ReleaseFixture& f) {
         // The built-in dataKeepFiles does not list Patch-X.MPQ, so the installed file would be
         // moved away on every run.
         write_zip(f.site / "Patch-X.zip", {{"Patch-X.MPQ", "x"}});
         f.list({{"archive", "Patch-X.zip"}, {"destination", "Data"}});
     },
     Severity::error, kind::DATA_MPQ_NOT_KEPT,
     "Patch-X.zip installs Data/Patch-X.MPQ, which dataKeepFiles does not keep: the launcher "
     "moves it to the backup folder in the same run and downloads the archive again at every "
     "start. Add \"Patch-X.MPQ\" to dataKeepFiles"},
    {"ClientArchiveBringsAPatch",
     [](ReleaseFixture& f) {
         // With destination . the entry Client/Data/patch-9.mpq is reported as installing
         // Data/patch-9.mpq, so it is checked against the keep list too.
         write_zip(f.site / "Client.zip", {{"Client/Data/patch-9.mpq", "9"}});
         f.list({{"archive", "Client.zip"}, {"destination", "."}});
     },
     Severity::error, kind::DATA_MPQ_NOT_KEPT, "Client.zip installs Data/patch-9.mpq"},
    {"ListedTwice",
     [](ReleaseFixture& f) {
         // The same exact name twice is only a warning, while the case below, two names differing
         // only in case, is an error.
         f.list({{"archive", "RetailUI.zip"}, {"destination", "Interface/AddOns"}});
     },
     Severity::warning, kind::ARCHIVE_LISTED_TWICE, "RetailUI.zip is listed twice"},
    {"NamesDifferOnlyInCase",
     [](ReleaseFixture& f) {
         write_zip(f.site / "retailui.zip", {{"RetailUI/RetailUI.toc", "toc"}});
         f.list({{"archive", "retailui.zip"}, {"destination", "Interface/AddOns"}});
     },
     Severity::error, kind::ARCHIVE_NAME_CASE,
     "retailui.zip and RetailUI.zip differ only in letter case"},
    {"NameMd5TxtCannotCarry",
     [](ReleaseFixture& f) {
         // The name alone is refused. The archive does not exist, yet no missing-archive finding
         // joins it.
         f.list({{"archive", "Big|Patch.zip"}});
     },
     Severity::error, kind::ARCHIVE_NAME, "The archive name \"Big|Patch.zip\" holds \"|\""},
    {"SwitchWrittenAsText", [](ReleaseFixture& f) { f.config["files"][1]["hashCheck"] = "false"; },
     Severity::warning, kind::FILE_ENTRY_TYPE,
     "RetailUI.zip: \"hashCheck\" should be true or false, not \"false\"; the launcher reads it "
     "as true"},
    {"DestinationNotText", [](ReleaseFixture& f) { f.config["files"][1]["destination"] = 5; },
     Severity::error, kind::FILE_ENTRY_TYPE, "RetailUI.zip: \"destination\" should be a text"},
    {"LauncherNotAWindowsProgram",
     [](ReleaseFixture& f) { f.offer_launcher("#!/bin/sh\necho not for Windows\n"); },
     Severity::error, kind::LAUNCHER_NOT_WINDOWS,
     "is not a complete Windows program (it does not start with \"MZ\"); players' launchers "
     "would replace themselves with it"},
    {"LauncherCutAt4KiB",
     [](ReleaseFixture& f) { f.offer_launcher(windows_program().substr(0, 4096)); },
     Severity::error, kind::LAUNCHER_NOT_WINDOWS,
     "is not a complete Windows program (section 2 (.rdata) ends at byte 12288, past the file's "
     "end at byte 4096)"},
    {"LauncherSectionPastTheEnd",
     [](ReleaseFixture& f) {
         // The sample program ends at byte 12288, where its second section also ends. Section
         // table entries are 40 bytes, so +40 reaches the second entry, and +21 is the second byte
         // of its raw-data pointer at offset 20. Setting that byte to 0x30 moves the pointer to
         // 12288, and adding the section's 10240 raw bytes gives the reported end, 22528.
         std::string program = windows_program();
         program[testing::program_layout::SECTION_TABLE + 40 + 21] = 0x30; // raw data at 0x3000
         f.offer_launcher(program);
     },
     Severity::error, kind::LAUNCHER_NOT_WINDOWS,
     "section 2 (.rdata) ends at byte 22528, past the file's end at byte 12288"},
    {"LauncherPeOffsetPastTheEnd",
     [](ReleaseFixture& f) {
         // Byte 0x3E is the third byte of the little-endian header offset stored at 0x3C, so
         // writing 1 there adds 65536; the reported 65600 is 0x10040.
         std::string program = windows_program();
         program[0x3E] = 0x01; // e_lfanew 0x10040
         f.offer_launcher(program);
     },
     Severity::error, kind::LAUNCHER_NOT_WINDOWS, "its PE header offset 65600 lies past"},
    {"LauncherTooShort", [](ReleaseFixture& f) { f.offer_launcher("MZ"); }, Severity::error,
     kind::LAUNCHER_NOT_WINDOWS, "(it holds 2 bytes, fewer than a DOS header)"},
    {"ArchiveStillBeingWritten",
     [](ReleaseFixture& f) { f.changed_before_now(f.site / "Patch-J.zip", 5s); }, Severity::error,
     kind::FILE_BEING_WRITTEN, "Patch-J.zip is still being written (changed 5 seconds ago)"},
    {"ArchiveDatedJustAheadOfTheRun",
     [](ReleaseFixture& f) { f.changed_before_now(f.site / "RetailUI.zip", -20s); },
     Severity::error, kind::FILE_BEING_WRITTEN,
     "RetailUI.zip is still being written (changed just now)"},
    {"LauncherStillBeingWritten",
     [](ReleaseFixture& f) {
         // The cut program would on its own give a not-a-Windows-program error. Only the
         // still-being-written finding is expected, so that check stands in for the file's other
         // checks.
         f.offer_launcher(windows_program().substr(0, 4096));
         f.changed_before_now(f.temp / "launcher.exe", 30s);
     },
     Severity::error, kind::FILE_BEING_WRITTEN,
     "launcher.exe is still being written (changed 30 seconds ago); publish leaves the release "
     "published before in force"},
    {"LauncherPathNamesNoFile",
     [](ReleaseFixture& f) { f.config["launcherExePath"] = path_to_utf8(f.temp / "none.exe"); },
     Severity::warning, kind::LAUNCHER_EXE_MISSING, "names no file"},
    {"NewLauncherUnderThePublishedVersion",
     [](ReleaseFixture& f) {
         // Sets up an earlier release: a build 1 launcher under launcher/ and a launcher.json that
         // announces version 1.2.0 with that file's MD5.
         write_file(f.site / "launcher" / "Brenmoor-Vantor.exe", windows_program("build 1"));
         Json before = defaults::default_launcher_config();
         before["launcherUpdate"]["version"] = "1.2.0";
         before["launcherUpdate"]["md5"] =
             hashing::md5_file(f.site / "launcher" / "Brenmoor-Vantor.exe");
         f.publish_before(before);
         // Build 2 has other bytes, so its MD5 differs from the published one while the announced
         // version stays 1.2.0, which is what triggers the error.
         write_file(f.temp / "new.exe", windows_program("build 2"));
         f.config["launcherExePath"] = path_to_utf8(f.temp / "new.exe");
         f.config["launcherVersion"] = "1.2.0";
         f.config["launcherUpdate"] = {{"version", "1.2.0"}};
     },
     Severity::error, kind::LAUNCHER_VERSION,
     "launcherUpdate.version \"1.2.0\" is not newer than the published \"1.2.0\", so launchers "
     "that run 1.2.0 never install the new executable"},
    {"BaseUrlPlainHttp", [](ReleaseFixture& f) { f.config["baseUrl"] = "http://127.0.0.1:8080"; },
     Severity::warning, kind::PLAIN_HTTP, "baseUrl http://127.0.0.1:8080 is plain HTTP"},
    {"MirrorsPlainHttpOnly",
     [](ReleaseFixture& f) { f.config["mirrors"] = Json::array({"http://127.0.0.1:8080"}); },
     Severity::warning, kind::PLAIN_HTTP, "Every mirror is plain HTTP"},
    {"LinkNotAWebAddress", [](ReleaseFixture& f) { f.config["links"]["store"] = "our store"; },
     Severity::warning, kind::NOT_WEB_ADDRESS, "links.store \"our store\" is not a web address"},
    {"BaseUrlNotAWebAddress", [](ReleaseFixture& f) { f.config["baseUrl"] = "127.0.0.1:8443"; },
     Severity::error, kind::NOT_WEB_ADDRESS, "baseUrl \"127.0.0.1:8443\" is not a web address"},
    {"AccentNotAColour", [](ReleaseFixture& f) { f.config["branding"]["accentColor"] = "gold"; },
     Severity::warning, kind::ACCENT_COLOUR, "branding.accentColor \"gold\" is not a colour"},
    {"NewsWithoutTitle",
     [](ReleaseFixture& f) {
         // A title of a single blank counts as no title; news items are counted from 1.
         f.config["news"] = Json::array({{{"title", " "}, {"date", "2026-10-01"}, {"body", "b"}}});
     },
     Severity::warning, kind::NEWS_ITEM, "News item 1 has no title; players see \"Announcement\""},
    {"NewsWithoutDate",
     [](ReleaseFixture& f) {
         f.config["news"] = Json::array({{{"title", "Patch day"}, {"body", "b"}}});
     },
     Severity::warning, kind::NEWS_ITEM, "News item 1 \"Patch day\" has no date"},
    {"RealmIntervalTooShort", [](ReleaseFixture& f) { f.config["realmCheck"]["interval"] = 3; },
     Severity::warning, kind::REALM_CHECK, "realmCheck.interval 3 is out of range"},
    {"RealmPortOutOfRange", [](ReleaseFixture& f) { f.config["realmCheck"]["worldPort"] = 70000; },
     Severity::warning, kind::REALM_CHECK, "realmCheck.worldPort 70000 is out of range"},
};

// Parameterised over FINDING_CASES; each instance builds its own fixture.
class FindingKinds : public ::testing::TestWithParam<FindingCase> {};

TEST_P(FindingKinds, ReportedOnceWithItsTextAndSeverity) {
    const FindingCase& c = GetParam();
    ReleaseFixture fixture;
    c.arrange(fixture);

    const std::vector<Finding> findings = fixture.check();

    // ASSERT stops the test before findings[0] is read, and on failure it prints every finding as
    // indented JSON.
    ASSERT_EQ(findings.size(), 1u) << ::testing::PrintToString(findings_json(findings).dump(1));
    EXPECT_EQ(findings[0].severity, c.severity);
    EXPECT_EQ(findings[0].kind, c.kind);
    EXPECT_NE(findings[0].message.find(c.text), std::string::npos) << findings[0].message;
    EXPECT_EQ(findings[0].message.find('\n'), std::string::npos) << "one line per finding";
}

// Test names come from each case's name, so those names must be unique and valid as gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, FindingKinds, ::testing::ValuesIn(FINDING_CASES),
                         [](const auto& info) { return info.param.name; });

TEST(ReleaseChecks, CleanReleaseReportsNothing) {
    ReleaseFixture fixture;
    // The fixture as built has no findings at all, warnings included.
    EXPECT_EQ(fixture.check(), std::vector<Finding>{});

    // A new launcher announced as newer than the published one is fine too.
    write_file(fixture.temp / "new.exe", windows_program("build 2"));
    // The published launcher.json is the built-in one; announcing the new executable as 1.2.0
    // passes, so 1.2.0 counts as newer than the built-in launcherUpdate version.
    fixture.publish_before(defaults::default_launcher_config());
    fixture.config["launcherExePath"] = path_to_utf8(fixture.temp / "new.exe");
    fixture.config["launcherVersion"] = "1.2.0";
    fixture.config["launcherUpdate"] = {{"version", "1.2.0"}};
    EXPECT_EQ(fixture.check(), std::vector<Finding>{});
}

TEST(ReleaseChecks, UnchangedLauncherNeedsNoNewVersion) {
    ReleaseFixture fixture;
    write_file(fixture.temp / "same.exe", windows_program("build 1"));
    Json before = defaults::default_launcher_config();
    // The published md5 matches the offered executable, so keeping the built-in version is
    // accepted.
    before["launcherUpdate"]["md5"] = hashing::md5_file(fixture.temp / "same.exe");
    fixture.publish_before(before);
    fixture.config["launcherExePath"] = path_to_utf8(fixture.temp / "same.exe");
    EXPECT_EQ(fixture.check(), std::vector<Finding>{});
}

TEST(ReleaseChecks, DataPatchesGoUncheckedWhenCleaningIsOff) {
    ReleaseFixture fixture;
    write_zip(fixture.site / "Patch-X.zip", {{"Patch-X.MPQ", "x"}});
    fixture.list({{"archive", "Patch-X.zip"}, {"destination", "Data"}});
    // With cleaning off, nothing in Data is moved away, so the keep-list check does not run.
    fixture.config["cleanDataFolder"] = false;
    EXPECT_EQ(fixture.check(), std::vector<Finding>{});

    // Kept in any letter case, as the cleaning compares.
    fixture.config["cleanDataFolder"] = true;
    // This list replaces the built-in one, so it has to keep the fixture's Patch-J as well as
    // Patch-X.
    fixture.config["dataKeepFiles"] = Json::array({"PATCH-J.mpq", "patch-x.mpq"});
    EXPECT_EQ(fixture.check(), std::vector<Finding>{});
}

TEST(ReleaseChecks, ArchivesInTheLauncherFolderCountAsPresent) {
    ReleaseFixture fixture;
    // Tools.zip exists only under launcher, yet no missing-archive finding appears.
    write_zip(fixture.site / "launcher" / "Tools.zip", {{"Tools/Tools.toc", "t"}});
    fixture.list({{"archive", "Tools.zip"}, {"destination", "Interface/AddOns"}});
    EXPECT_EQ(fixture.check(), std::vector<Finding>{});
}

TEST(ReleaseChecks, PublicZipSlipSamplesAreRefusedAsExtractionRefusesThem) {
    const auto fixtures = testing::shared_fixtures_dir();
    // Skips instead of failing when the shared fixture folder cannot be found.
    if (!fixtures || !fs::is_directory(*fixtures / "zip-slip")) {
        GTEST_SKIP() << "shared fixtures are not beside this checkout";
    }
    for (const auto& sample : fs::directory_iterator(*fixtures / "zip-slip")) {
        // Only .zip files in the sample folder are tried, each in its own fresh fixture.
        if (sample.path().extension() != ".zip") {
            continue;
        }
        ReleaseFixture fixture;
        fs::copy_file(sample.path(), fixture.site / "Sample.zip");
        fixture.list({{"archive", "Sample.zip"}, {"destination", "Custom"}});
        const std::vector<Finding> findings = fixture.check();
        ASSERT_EQ(findings.size(), 1u) << sample.path();
        EXPECT_EQ(findings[0].kind, kind::ARCHIVE_UNSAFE_ENTRY) << findings[0].message;
    }
}

TEST(ReleaseChecks, AFileChangedWithinAMinuteOfTheRunIsStillBeingWritten) {
    // A change within a minute of the run, on either side, counts as an upload in progress: 58 s
    // counts and 62 s does not. Negative ages date the file after the run.
    const std::pair<std::chrono::seconds, bool> ages[] = {
        {0s, true},   {58s, true},   {62s, false},    {3600s, false},
        {-58s, true}, {-62s, false}, {-3600s, false}, // the uploading machine's clock ahead
    };
    for (const auto& [age, being_written] : ages) {
        ReleaseFixture fixture;
        fixture.changed_before_now(fixture.site / "Patch-J.zip", age);
        const std::vector<Finding> findings = fixture.check();
        EXPECT_EQ(findings.size(), being_written ? 1u : 0u) << age.count() << " s";
        // Guarded so that an unexpected empty result reports only the count mismatch above,
        // without reading past the end.
        if (being_written && !findings.empty()) {
            EXPECT_EQ(findings[0].kind, kind::FILE_BEING_WRITTEN);
        }
    }
}

TEST(ReleaseChecks, RecordTheFilesTheyReadAsTheyWere) {
    ReleaseFixture fixture;
    fixture.offer_launcher(windows_program());
    // The missing optional archive is never read, so it gets no record.
    fixture.list({{"archive", "Missing.zip"}, {"destination", "Data"}, {"optional", true}});

    const CheckedRelease checked = fixture.inspect();

    // Exactly three files are recorded, both archives and the launcher, each with the stamp_of
    // value it had when read.
    const std::vector<fs::path> files = {
        fixture.site / "Patch-J.zip", fixture.site / "RetailUI.zip", fixture.temp / "launcher.exe"};
    ASSERT_EQ(checked.files.size(), files.size());
    for (const fs::path& file : files) {
        ASSERT_TRUE(checked.files.contains(file)) << file;
        EXPECT_EQ(checked.files.at(file), stamp_of(file)) << file;
    }
}

TEST(ReleaseChecks, ChecksWriteNothing) {
    ReleaseFixture fixture;
    // A release with a climbing entry, so the checks that run on a failing archive are covered as
    // well.
    write_zip(fixture.site / "Maps.zip", {{"good.txt", "g"}, {"../evil.txt", "e"}});
    fixture.list({{"archive", "Maps.zip"}, {"destination", "Custom"}});
    // Lists every path under the temporary folder, recursively, in generic form.
    const auto listing = [&] {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(fixture.temp.path())) {
            paths.push_back(entry.path().generic_string());
        }
        return paths;
    };
    const std::vector<std::string> before = listing();
    // The run must report something, which shows the checks really read the archive.
    EXPECT_FALSE(fixture.check().empty());
    EXPECT_EQ(listing(), before);
}

TEST(ReleaseChecks, FindingsAsJsonAndLines) {
    const std::vector<Finding> findings = {
        {Severity::error, "archive-missing", "A.zip is missing"},
        {Severity::warning, "plain-http", "baseUrl is plain HTTP"},
    };
    // The summary counts errors and warnings, then lists the findings in their given order with
    // the severity as lowercase text.
    EXPECT_EQ(findings_json(findings), Json::parse(R"({"errors": 1, "warnings": 1, "findings": [
                  {"severity": "error", "kind": "archive-missing", "message": "A.zip is missing"},
                  {"severity": "warning", "kind": "plain-http", "message": "baseUrl is plain HTTP"}
              ]})"));
    // One line per finding: the severity, a colon, a blank, then the message.
    EXPECT_EQ(finding_line(findings[0]), "error: A.zip is missing");
    EXPECT_EQ(finding_line(findings[1]), "warning: baseUrl is plain HTTP");
}

} // namespace
} // namespace brenmoor::publisher
