// A publish run given the checks' record publishes the files as the checks
// read them, or nothing at all.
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
using namespace std::chrono_literals;
using platform::path_to_utf8;
using testing::read_file;
using testing::TempDir;
using testing::windows_program;
using testing::write_file;
using testing::write_zip;

// Fixture for a publish run that is handed the release checks' record: a public folder with two
// uploaded archives, a launcher build, and a configuration naming them. Its members are public
// because each refusal case receives the fixture by reference and rewrites these files between the
// checks and the run.
class CheckedPublishTest : public ::testing::Test {
public: // the cases below change its files
    // The refusal test calls this again for every case after deleting the site. The configuration
    // is rebuilt from the defaults each time, so any file entry a previous case appended is
    // dropped.
    void SetUp() override {
        write_zip(site / "Patch-J.zip", {{"Patch-J.MPQ", "first build"}});
        write_zip(site / "RetailUI.zip", {{"RetailUI/RetailUI.toc", "toc"}});
        write_file(launcher, windows_program("build 1"));
        config = default_server_config();
        config["publicFolder"] = path_to_utf8(site);
        config["baseUrl"] = "https://127.0.0.1:8443";
        config["logoPath"] = "";
        config["launcherExePath"] = path_to_utf8(launcher);
        config["dataKeepFiles"] = Json::array({"Patch-J.MPQ"});
        config["files"] =
            Json::array({{{"archive", "Patch-J.zip"}, {"destination", "Data"}},
                         {{"archive", "RetailUI.zip"}, {"destination", "Interface/AddOns"}}});
        options.resource_dir = temp / "no-assets";
        // With a single hashing job the files are read one after another, in the order the log
        // announces them. A case that acts on a given log line therefore changes the file at that
        // exact step, not while another thread is already part-way through it.
        options.hash_jobs = 1; // each file read when its log line says so
    }

    // The checks, at a time the files count as finished uploads.
    CheckedRelease inspect() const {
        // The clock is moved ten minutes ahead, so files written moments earlier by SetUp count as
        // finished uploads rather than files still being written.
        return inspect_release(config,
                               CheckOptions{.clock = [] { return release::Clock::now() + 10min; }});
    }

    // Publishes with the checks' record; `during` sees every log line first.
    void publish_checked(const CheckedRelease& checked,
                         const std::function<void(const std::string&)>& during = {}) {
        // The run compares each file it publishes with this record of sizes and times as the
        // checks saw them.
        options.checked = checked.files;
        publish(config, during, options);
    }

    // Walks the whole site, directories included. Any file other than the uploaded archives counts
    // as output of the run (for example md5.txt or a copied launcher). The first such file is
    // reported and ends the walk.
    bool nothing_published() const {
        for (const auto& entry : fs::recursive_directory_iterator(site)) {
            const std::string name = path_to_utf8(entry.path().filename());
            if (name != "Patch-J.zip" && name != "RetailUI.zip" && name != "Patch-Q.zip" &&
                !entry.is_directory()) {
                ADD_FAILURE() << "written: " << entry.path();
                return false;
            }
        }
        return true;
    }

    TempDir temp;
    fs::path site = temp / "public";
    fs::path launcher = temp / "build" / "launcher.exe";
    ServerConfig config;
    PublishOptions options;
};

// The passing path: the checks find nothing, and the run then copies the launcher under its served
// name and lists the archive's MD5 in md5.txt.
TEST_F(CheckedPublishTest, TheFilesAsCheckedArePublished) {
    const CheckedRelease checked = inspect();
    ASSERT_EQ(checked.findings, std::vector<Finding>{});

    publish_checked(checked);

    EXPECT_EQ(read_file(site / "launcher" / "Brenmoor-Vantor.exe"), windows_program("build 1"));
    EXPECT_NE(read_file(site / "md5.txt").find(hashing::md5_file(site / "Patch-J.zip")),
              std::string::npos);
}

// Each change below comes after the checks passed; the run must neither sign
// the new bytes unchecked nor leave anything half-published.
TEST_F(CheckedPublishTest, AFileThatIsNotAsCheckedStopsTheRunBeforeAnythingIsWritten) {
    using Step = std::function<void(CheckedPublishTest&)>;
    // One way the files can drift from what the checks read: the change to make, the moment to
    // make it, and a fragment the refusal message must contain.
    struct Case {
        const char* name;
        Step after_checks;
        // An empty prefix means the change is made before the run starts, after the checks.
        std::string at_log_line; // the change happens when the run logs a line starting so
        std::string refusal;
    };
    // Same name, new content: size and bytes differ from what the checks recorded.
    const Step rebuild_patch = [](CheckedPublishTest& t) {
        write_zip(t.site / "Patch-J.zip", {{"Patch-J.MPQ", "second build, not checked"}});
    };
    const Case cases[] = {
        {"archive rebuilt after the checks", rebuild_patch, "",
         "Patch-J.zip changed after the release checks read it"},
        {"archive touched after the checks, same size",
         [](CheckedPublishTest& t) {
             // Bytes and size stay as they were; only the modification time moves by one second.
             // The expected refusal shows that the time alone is enough for the run to notice.
             fs::last_write_time(t.site / "Patch-J.zip",
                                 fs::last_write_time(t.site / "Patch-J.zip") + 1s);
         },
         "", "Patch-J.zip changed after the release checks read it"},
        {"optional archive uploaded after the checks found none",
         [](CheckedPublishTest& t) {
             // Patch-Q is configured as optional and was absent when the checks ran, so the record
             // says there was none.
             write_zip(t.site / "Patch-Q.zip", {{"Patch-Q.MPQ", "q"}});
         },
         "", "Patch-Q.zip appeared after the release checks ran"},
        {"archive rewritten as it is hashed", rebuild_patch, "Hashing Patch-J.zip ...",
         "Patch-J.zip changed while it was being read"},
        {"archive rewritten once hashed", rebuild_patch, "  Patch-J.zip  ",
         "Patch-J.zip changed while it was being published"},
        {"launcher replaced after the checks",
         [](CheckedPublishTest& t) {
             write_file(t.launcher, windows_program("build 2, a longer one"));
         },
         "", "launcher.exe changed after the release checks read it"},
        {"launcher cut short as it is copied",
         [](CheckedPublishTest& t) { write_file(t.launcher, windows_program().substr(0, 4096)); },
         "Copying launcher EXE", "launcher.exe changed while it was being read"},
    };
    // Each case starts from an empty site and a fresh fixture state, so one case's edits cannot
    // leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(site);
        SetUp();
        // Appended after SetUp in every case, so the checks always see an optional archive that is
        // missing at check time.
        config["files"].push_back(
            {{"archive", "Patch-Q.zip"}, {"destination", "Data"}, {"optional", true}});
        const CheckedRelease checked = inspect();
        // Only errors must be absent; the missing optional archive may still leave lesser
        // findings.
        ASSERT_EQ(count_of(checked.findings, Severity::error), 0u);

        // The flag makes the change happen once, even if several log lines start with the prefix.
        // The check after the run proves the trigger was actually reached.
        bool changed = false;
        const auto change = [&] {
            if (!changed) {
                changed = true;
                c.after_checks(*this);
            }
        };
        if (c.at_log_line.empty()) {
            change();
        }
        try {
            // The callback sees each line before the run acts on it, so a change made here lands
            // in the middle of the run.
            publish_checked(checked, [&](const std::string& line) {
                if (!c.at_log_line.empty() && line.starts_with(c.at_log_line)) {
                    change();
                }
            });
            // Reaching this line means the run accepted the altered files.
            ADD_FAILURE() << "published";
        } catch (const PublishError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
            // Whatever the cause, every refusal must also say that the earlier release is still in
            // force.
            EXPECT_NE(message.find("nothing is published this run, so the release published "
                                   "before stays in force"),
                      std::string::npos)
                << message;
        }
        EXPECT_TRUE(changed);
        // Whichever step the change came at, no output file may exist afterwards.
        EXPECT_TRUE(nothing_published());
    }
}

} // namespace
} // namespace brenmoor::publisher
