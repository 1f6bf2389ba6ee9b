/*
 * Publishes a small site into a temporary folder, then runs verify_public_folder over it and
 * checks the report and its log lines. Every test starts from the publish made in SetUp, and the
 * table test calls SetUp again before each row so that one row's damage never reaches the next.
 * When a document is damaged, both of its copies change, so that only the intended problem is
 * reported.
 */
#include "shared/platform/encoding.h"
#include "shared/publish/publisher.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"

#include <functional>
#include <gtest/gtest.h>

namespace brenmoor::publisher {
namespace {

using platform::path_to_utf8;
using testing::read_file;
using testing::TempDir;
using testing::windows_program;
using testing::write_file;

// The site holds two archives at the top of the public folder and Addon.zip only under launcher.
// The launcher program lies outside the site, so a fresh check covers four files: the three
// archives and the published launcher executable.
class VerifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(site / "Patch-J.zip", "patch j");
        write_file(site / "Big Patch.zip", "big patch");
        write_file(site / "launcher" / "Addon.zip", "addon");
        write_file(temp / "launcher.exe", windows_program());
        ServerConfig config = default_server_config();
        config["publicFolder"] = path_to_utf8(site);
        config["logoPath"] = "";
        config["launcherExePath"] = path_to_utf8(temp / "launcher.exe");
        config["files"] = Json::array({{{"archive", "Patch-J.zip"}},
                                       {{"archive", "Big Patch.zip"}},
                                       {{"archive", "Addon.zip"}}});
        PublishOptions options;
        options.resource_dir = temp / "no-resources";
        publish(config, {}, options);
    }

    // Clears the log first, so each call's log holds only the lines of that run, appended through
    // the callback in the order the verifier emits them.
    VerifyReport verify() {
        log.clear();
        return verify_public_folder(
            site, [&](const std::string& line) { log.push_back(line); }, 2);
    }

    // Rewrites both copies of a published document.
    void rewrite_document(const std::string& name,
                          const std::function<std::string(std::string)>& change) {
        // Both copies get the same text because the verifier compares launcher/<name> with the
        // top-level copy. Damaging only one copy would add a differing-copies problem and break
        // the single-problem expectations.
        const std::string text = change(read_file(site / name));
        write_file(site / name, text);
        write_file(site / "launcher" / name, text);
    }

    // temp is declared before site, so site's initialiser can use the already built folder; the
    // site itself exists only after publish runs.
    TempDir temp;
    std::filesystem::path site = temp / "public";
    std::vector<std::string> log;
};

// The single problem reported, or a description of what was reported instead.
std::string only_problem(const VerifyReport& report) {
    // Returns the text itself when there is exactly one problem. Otherwise it returns the count
    // and every problem on its own indented line, so a failed assertion shows what was reported
    // instead; a clean report gives "0 problems:".
    if (report.problems.size() == 1) {
        return report.problems.front();
    }
    std::string all = std::to_string(report.problems.size()) + " problems:";
    for (const std::string& problem : report.problems) {
        all += "\n  " + problem;
    }
    return all;
}

TEST_F(VerifyTest, AFreshlyPublishedFolderPasses) {
    const VerifyReport report = verify();
    EXPECT_TRUE(report.ok()) << only_problem(report);
    EXPECT_EQ(report.files_checked, 4u);
    // Lines come sorted by name, each status padded to nine characters before the name.
    EXPECT_EQ(log,
              (std::vector<std::string>{"OK       Addon.zip", "OK       Big Patch.zip",
                                        "OK       Brenmoor-Vantor.exe", "OK       Patch-J.zip"}));
}

TEST_F(VerifyTest, ReportsEachKindOfFault) {
    struct Row {
        const char* fault;
        std::function<void()> make;
        std::string expected;
    };
    // Each row damages a fresh site one way. "patch k" has the same seven bytes as "patch j", so
    // only the MD5 can catch it, while "addon!" grows from 5 to 6 bytes. expected is a prefix,
    // because the rest of some messages holds hashes or parser text.
    const Row rows[] = {
        {"same size, other bytes", [&] { write_file(site / "Patch-J.zip", "patch k"); },
         "Patch-J.zip: MD5 mismatch: md5.txt lists"},
        {"grown file", [&] { write_file(site / "launcher" / "Addon.zip", "addon!"); },
         "Addon.zip: size mismatch: md5.txt lists 5 bytes, the file has 6"},
        {"removed file", [&] { std::filesystem::remove(site / "Big Patch.zip"); },
         "Big Patch.zip: missing"},
        {"launcher copy of md5.txt removed",
         [&] { std::filesystem::remove(site / "launcher" / "md5.txt"); },
         "launcher/md5.txt is missing"},
        {"launcher copy of launcher.json changed",
         [&] { write_file(site / "launcher" / "launcher.json", "{}"); },
         "launcher/launcher.json differs from launcher.json"},
        {"launcher.json not JSON",
         [&] { rewrite_document("launcher.json", [](std::string) { return "{ not json"; }); },
         "launcher.json is not a valid launcher configuration: "},
        {"launcher.json a list",
         [&] { rewrite_document("launcher.json", [](std::string) { return "[1]"; }); },
         "launcher.json is not a valid launcher configuration: "},
        {"unsafe name in md5.txt",
         [&] {
             // Appends a line in the name, MD5, size layout whose name climbs two folders up; the
             // verifier must refuse the name instead of looking for that file.
             rewrite_document("md5.txt", [](std::string text) {
                 return text + "../../etc/passwd  d41d8cd98f00b204e9800998ecf8427e  0\n";
             });
         },
         "../../etc/passwd: the name is not a plain file name"},
        {"launcher MD5 disagrees",
         [&] {
             // Overwrites the 32 characters after the first "md5": " key with f's; the expected
             // message shows that this first key belongs to the launcher executable.
             rewrite_document("launcher.json", [](std::string text) {
                 const std::string md5 = "\"md5\": \"";
                 const auto at = text.find(md5);
                 return text.replace(at + md5.size(), 32, std::string(32, 'f'));
             });
         },
         "launcher.json announces Brenmoor-Vantor.exe with MD5 ffffffffffffffffffffffffffffffff, "
         "md5.txt lists "},
    };
    for (const Row& row : rows) {
        SetUp(); // a fresh publish over the damage of the previous row
        row.make();
        const VerifyReport report = verify();
        EXPECT_FALSE(report.ok()) << row.fault;
        // only_problem returns the whole list unless the count is one, so this also fails when
        // more or fewer problems were reported.
        EXPECT_TRUE(only_problem(report).starts_with(row.expected))
            << row.fault << ": " << only_problem(report);
        // Each problem must also reach the log, behind PROBLEM padded to the same nine characters
        // as the OK lines.
        EXPECT_NE(std::find(log.begin(), log.end(), "PROBLEM  " + report.problems.front()),
                  log.end())
            << row.fault;
    }
}

TEST_F(VerifyTest, MissingDocumentsOrFolderAreProblems) {
    std::filesystem::remove(site / "md5.txt");
    // A missing md5.txt gives a single problem, not one for each listed file.
    EXPECT_EQ(only_problem(verify()), "md5.txt is missing");

    // With the whole folder gone, the one problem names the folder as UTF-8 text.
    std::filesystem::remove_all(site);
    EXPECT_EQ(only_problem(verify()), "Public folder does not exist: " + path_to_utf8(site));
}

} // namespace
} // namespace brenmoor::publisher
