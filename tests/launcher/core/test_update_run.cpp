/*
 * Tests of the whole update run, driven by the UpdateRunTest fixture. Each test publishes archives
 * on the fixture's server and writes the server's entry list with configure. It scripts the fake
 * UI port's answers to the review and the close-the-game question, and sets running_answers for
 * the running-game checks. After run(), it checks the progress details ("text @bar"), the
 * per-section statuses, the review request, the files on disk and the stored settings. The cases
 * cover success, early stops, failures, Repair, choosing the executable while a run is busy, and
 * the check that only Wow.exe is accepted without asking.
 */
#include "launcher/core/update_plan.h"
#include "tests/launcher/core/update_run_fixture.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace brenmoor::launcher {
namespace {

using namespace update_run_test;

// --- success -------------------------------------------------------------------

TEST_F(UpdateRunTest, InstallsEveryKindAfterConsentAndRecordsIt) {
    const std::string patch_md5 = publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
    const std::string addon_md5 =
        publish("Atlas.zip", {{"Atlas/Atlas.toc", "## Title: Atlas"}, {"Atlas/a.lua", "x"}});
    publish("Tools.zip", {{"Tools/repair.txt", "tool"}});
    // patch-Z.MPQ belongs to no published archive. The run is expected to list it as a move_out
    // and move it into Data/_brenmoor_backup.
    testing::write_file(root / "Data" / "patch-Z.MPQ", "foreign");
    configure({entry("patch-A.zip", "Data"), entry("Atlas.zip", "Interface\\AddOns"),
               entry("Tools.zip", "Tools", {{"hashCheck", false}})});
    // The first field accepts the review. The second is the box whose value is stored as
    // auto_update, as the declined cases further down show.
    port->script_confirm({true, false});

    run();

    // After the review, each of the three archives takes a third of the bar: download k starts at
    // (k-1)/3 and its install at (k-1+0.8)/3. For example, Atlas.zip downloads at 1/3 ≈ 0.333 and
    // installs at 1.8/3 = 0.6, and the run ends at 1.
    EXPECT_EQ(details(), (std::vector<std::string>{
                             "comparing @0.08",
                             "waiting_for_confirmation @0.15",
                             "downloading(patch-A.zip, 1/3) @0",
                             "installing(patch-A.zip) @" + testing::progress_text(0.8 / 3),
                             "downloading(Atlas.zip, 2/3) @" + testing::progress_text(1.0 / 3),
                             "installing(Atlas.zip) @" + testing::progress_text(1.8 / 3),
                             "downloading(Tools.zip, 3/3) @" + testing::progress_text(2.0 / 3),
                             "installing(Tools.zip) @" + testing::progress_text(2.8 / 3),
                             "ready @1",
                         }));
    // Each section is first marked checking, then the game folder is reported. Each section then
    // gets a pending count, and after installing, patches, addons and client are each marked
    // up_to_date. The realmlist section gets no final status of its own here.
    EXPECT_EQ(statuses(), (std::vector<std::string>{
                              "patches: checking",
                              "addons: checking",
                              "client: checking",
                              "realmlist: checking",
                              "game: game_folder Game",
                              "patches: pending 1",
                              "addons: pending 1",
                              "client: pending 1",
                              "realmlist: locales 2",
                              "patches: up_to_date",
                              "addons: up_to_date",
                              "client: up_to_date",
                          }));

    const auto requests = port->confirm_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, ReviewKind::updates);
    EXPECT_EQ(items_of(requests[0], ReviewChange::install),
              (std::vector<std::string>{
                  "install(patch-A.zip, " + native("Data/patch-A.mpq") + ", patches)",
                  "install(Atlas.zip, " + native("Interface/AddOns/Atlas") + ", addons)",
                  "install(Tools.zip, Tools, client)",
              }));
    EXPECT_TRUE(items_of(requests[0], ReviewChange::modify).empty());
    EXPECT_EQ(items_of(requests[0], ReviewChange::move_out),
              (std::vector<std::string>{"move_out(" + native("Data/patch-Z.MPQ") +
                                        ", Data/_brenmoor_backup/patch-Z.MPQ)"}));
    // One realmlist item is expected per locale folder, enUS and enGB, each holding the fixture's
    // REALMLIST text.
    EXPECT_EQ(items_of(requests[0], ReviewChange::realmlist),
              (std::vector<std::string>{
                  "realmlist(" + native("Data/enUS/realmlist.wtf") + ", " + REALMLIST + ")",
                  "realmlist(" + native("Data/enGB/realmlist.wtf") + ", " + REALMLIST + ")",
              }));

    EXPECT_EQ(testing::read_file(root / "Data" / "patch-A.MPQ"), "mpq");
    EXPECT_TRUE(fs::exists(root / "Interface" / "AddOns" / "Atlas" / "Atlas.toc"));
    EXPECT_EQ(testing::read_file(root / "Tools" / "repair.txt"), "tool");
    EXPECT_FALSE(fs::exists(root / "Data" / "patch-Z.MPQ"));
    EXPECT_EQ(testing::read_file(root / "Data" / "_brenmoor_backup" / "patch-Z.MPQ"), "foreign");
    EXPECT_EQ(testing::read_file(root / "Data" / "enGB" / "realmlist.wtf"),
              std::string(REALMLIST) + "\n");
    // The temporary download folder is expected to be gone after a successful run.
    EXPECT_FALSE(fs::exists(root / UPDATE_TEMP_FOLDER));

    const Json installed = stored_settings()["installed"];
    EXPECT_EQ(
        installed,
        (Json{{"patch-A.zip", patch_md5}, {"Atlas.zip", addon_md5}, {"Tools.zip", "installed"}}));
    EXPECT_TRUE(ready_posted());
    EXPECT_FALSE(state->busy);
    // set_ready is called exactly once, with true, at the end of the run.
    EXPECT_EQ(port->calls_of("set_ready"), (std::vector<PortCall>{{"set_ready", {"true"}}}));
}

// Every file is already on disk, so the run skips the review, downloads nothing and records the
// published MD5. Atlas.zip has no published MD5, so it is recorded as "present".
TEST_F(UpdateRunTest, EverythingInPlaceAdoptsPublishedHashesWithoutReview) {
    const std::string patch_md5 = publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
    testing::write_file(root / "Data" / "patch-A.MPQ", "mpq");
    fs::create_directories(root / "Interface" / "AddOns" / "Atlas");
    realmlists_in_place();
    // Atlas.zip has no published MD5; "" and a missing archive are not entries.
    configure({entry("patch-A.zip", "Data"), entry("Atlas.zip", "Interface/AddOns"),
               entry("", "Data"), Json{{"destination", "."}}});

    run();

    // With nothing to fetch, the bar jumps from the comparison straight to 0.7 and then to 1.
    EXPECT_EQ(details(), (std::vector<std::string>{
                             "comparing @0.08",
                             "already_match @0.7",
                             "ready_already_match @1",
                         }));
    EXPECT_EQ(last_status("client"), "none");
    EXPECT_EQ(last_status("realmlist"), "locales 1");
    EXPECT_TRUE(port->confirm_requests().empty());
    EXPECT_TRUE(port->calls_of("ask_yes_no").empty());
    // The matching patch is judged from its published hash, with no request for the archive.
    EXPECT_EQ(server.request_count("/patch-A.zip"), 0u);
    EXPECT_EQ(stored_settings()["installed"],
              (Json{{"patch-A.zip", patch_md5}, {"Atlas.zip", "present"}}));
    EXPECT_TRUE(ready_posted());
}

// Add-on archives whose names say nothing of the folders they hold, beside
// ones that do: after one install, starts cost no download until something
// the install wrote goes missing.
TEST_F(UpdateRunTest, SecondStartDownloadsNothingWhateverTheArchivesAreCalled) {
    // UI-Pack.zip holds two folders, neither named after the archive. Only the recorded install
    // paths can show that it is in place.
    publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
    publish("Atlas.zip", {{"Atlas/Atlas.toc", "## Title: Atlas"}, {"Atlas/a.lua", "x"}});
    publish("Addon.zip", {{"Foo/init.lua", "foo"}});
    publish("UI-Pack.zip",
            {{"ElvUI/ElvUI.toc", "## Title: ElvUI"}, {"Details/Details.toc", "## Title: Details"}});
    realmlists_in_place();
    configure({entry("patch-A.zip", "Data"), entry("Atlas.zip", "Interface/AddOns"),
               entry("Addon.zip", "Interface/AddOns"), entry("UI-Pack.zip", "Interface/AddOns")});
    state->_set_auto_update(true);
    const auto downloads = [&] {
        std::vector<std::size_t> counts;
        for (const char* archive : {"/patch-A.zip", "/Atlas.zip", "/Addon.zip", "/UI-Pack.zip"}) {
            counts.push_back(server.request_count(archive));
        }
        return counts;
    };

    run();
    ASSERT_EQ(downloads(), (std::vector<std::size_t>{1, 1, 1, 1}));
    // The record keeps the destination and the top-level folders the archive wrote, and a later
    // start checks those paths.
    EXPECT_EQ(stored_settings()[INSTALLED_PATHS_KEY]["UI-Pack.zip"],
              (Json{{"destination", "Interface/AddOns"},
                    {"paths", {"Interface/AddOns/ElvUI", "Interface/AddOns/Details"}}}));

    // Two more starts, each with a fresh port, leave every download count at 1.
    for (int start = 0; start < 2; ++start) {
        port = std::make_shared<FakeUiPort>();
        run();
        EXPECT_EQ(downloads(), (std::vector<std::size_t>{1, 1, 1, 1}));
        EXPECT_EQ(details().back(), "ready_already_match @1");
    }

    // A folder the player removed is noticed, and only its archive comes again.
    fs::remove_all(root / "Interface" / "AddOns" / "Details");
    // Only UI-Pack.zip's count rises to 2, because its recorded path Interface/AddOns/Details is
    // the one missing.
    run();
    EXPECT_EQ(downloads(), (std::vector<std::size_t>{1, 1, 1, 2}));
    EXPECT_TRUE(fs::exists(root / "Interface" / "AddOns" / "Details" / "Details.toc"));
    EXPECT_TRUE(ready_posted());
}

// Settings written before installs recorded their paths, or a record made
// for another destination, fall back to judging by the archive's name.
TEST_F(UpdateRunTest, ArchivesWithoutAPathRecordAreJudgedByTheirName) {
    const std::string md5 = publish("Atlas.zip", {{"Atlas/Atlas.toc", "## Title: Atlas"}});
    fs::create_directories(root / "Interface" / "AddOns" / "Atlas");
    realmlists_in_place();
    configure({entry("Atlas.zip", "Interface/AddOns")});
    // Three path records that cannot be used: none at all, one made for another destination, and
    // one whose paths is a string instead of a list. Each falls back to the Atlas folder named
    // after the archive, which exists, so nothing is downloaded.
    for (const Json& record :
         {Json(nullptr), Json{{"Atlas.zip", {{"destination", "Data"}, {"paths", {"Data/x.MPQ"}}}}},
          Json{{"Atlas.zip", {{"destination", "Interface/AddOns"}, {"paths", "Atlas"}}}}}) {
        SCOPED_TRACE(record.dump());
        state->settings.update([&](Json& settings) {
            settings["installed"] = {{"Atlas.zip", md5}};
            settings[INSTALLED_PATHS_KEY] = record;
        });
        run();
        EXPECT_EQ(server.request_count("/Atlas.zip"), 0u);
        EXPECT_TRUE(ready_posted());
    }
}

// A recorded MD5 that differs from the published one makes the archive a modify in the review, not
// an install. After the run, the published MD5 replaces the recorded one.
TEST_F(UpdateRunTest, ChangedPublishedHashReplacesTheRecordedVersion) {
    publish("patch-A.zip", {{"patch-A.MPQ", "new"}});
    testing::write_file(root / "Data" / "patch-A.MPQ", "old");
    realmlists_in_place();
    state->settings.update([](Json& s) {
        s["installed"] = {{"patch-A.zip", "0123456789abcdef0123456789abcdef"}};
    });
    configure({entry("patch-A.zip", "Data")});
    port->script_confirm({true, false});

    run();

    const auto requests = port->confirm_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(items_of(requests[0], ReviewChange::install).empty());
    EXPECT_EQ(items_of(requests[0], ReviewChange::modify),
              (std::vector<std::string>{"modify(patch-A.zip, " + native("Data/patch-A.MPQ") +
                                        ", patches)"}));
    EXPECT_EQ(testing::read_file(root / "Data" / "patch-A.MPQ"), "new");
    EXPECT_EQ(stored_settings()["installed"]["patch-A.zip"], hashes[0].second.md5);
}

// With auto_update on, the review is skipped. running_answers {1, 0} means the game is running at
// the first check and gone after the single close, so the run goes ahead.
TEST_F(UpdateRunTest, AutomaticUpdatingSkipsTheReviewButStillAsksAboutTheGame) {
    publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
    configure({entry("patch-A.zip", "Data")});
    state->_set_auto_update(true);
    running_answers = {1, 0};
    port->script_yes_no(true);

    run();

    EXPECT_TRUE(port->confirm_requests().empty());
    EXPECT_EQ(port->calls_of("ask_yes_no").size(), 1u);
    EXPECT_EQ(close_calls, 1);
    EXPECT_TRUE(fs::exists(root / "Data" / "patch-A.MPQ"));
    EXPECT_TRUE(ready_posted());
}

// --- early ends ------------------------------------------------------------------

TEST_F(UpdateRunTest, NoExecutableAsksForOne) {
    // An empty wow_exe ends the run at once with a request to pick the executable. The bar stays
    // at 0 and the run is neither ready nor busy.
    state->settings.update([](Json& s) { s["wow_exe"] = ""; });
    configure({entry("patch-A.zip", "Data")});

    run();

    EXPECT_EQ(details(), (std::vector<std::string>{"select_exe_to_install @0"}));
    EXPECT_EQ(statuses(), (std::vector<std::string>{
                              "patches: checking",
                              "addons: checking",
                              "client: checking",
                              "realmlist: checking",
                              "game: select_exe",
                              "client: select_exe",
                          }));
    EXPECT_FALSE(state->ready);
    EXPECT_FALSE(state->busy);
}

TEST_F(UpdateRunTest, ReviewDeclinedOrUnansweredAppliesNothing) {
    // One row per way a review can end without acceptance. auto_update_after is the stored
    // auto_update value expected once that review ends.
    struct Case {
        const char* name;
        std::optional<ConfirmResult> answer; // none: the review timed out
        bool auto_update_after;
    };
    const Case cases[] = {
        {"declined with the box ticked", ConfirmResult{false, true}, true},
        {"declined", ConfirmResult{false, false}, false},
        {"left unanswered", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new port and auto_update off, so answers and calls from the
        // previous case do not carry over.
        port = std::make_shared<FakeUiPort>();
        state->_set_auto_update(false);
        publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
        testing::write_file(root / "Data" / "patch-Z.MPQ", "foreign");
        configure({entry("patch-A.zip", "Data")});
        // When answer is empty, nothing is scripted, so the review is left unanswered.
        if (c.answer) {
            port->script_confirm(*c.answer);
        }

        run();

        // No case downloads, moves or writes anything. patches stays pending, the realmlist
        // section stays at checking, and set_ready is called with false.
        EXPECT_EQ(details().back(), "updates_skipped @0");
        EXPECT_EQ(last_status("patches"), "pending 1");
        EXPECT_EQ(last_status("realmlist"), "checking");
        EXPECT_EQ(port->calls_of("set_ready"), (std::vector<PortCall>{{"set_ready", {"false"}}}));
        EXPECT_EQ(stored_settings()["auto_update"], c.auto_update_after);
        EXPECT_EQ(server.request_count("/patch-A.zip"), 0u);
        EXPECT_TRUE(fs::exists(root / "Data" / "patch-Z.MPQ"));
        EXPECT_FALSE(fs::exists(root / "Data" / "enUS"));
        EXPECT_FALSE(state->busy);
    }
}

TEST_F(UpdateRunTest, GameKeptRunningStopsBeforeAnyChange) {
    publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
    configure({entry("patch-A.zip", "Data")});
    port->script_confirm({true, false});
    // The game is reported running once and the player answers no. The run stops with
    // close_wow_to_finish, never calls close, and downloads nothing.
    running_answers = {1};
    port->script_yes_no(false);

    run();

    EXPECT_EQ(port->calls_of("ask_yes_no"),
              (std::vector<PortCall>{{"ask_yes_no", {"close_game"}}}));
    EXPECT_EQ(details().back(), "close_wow_to_finish @0");
    EXPECT_EQ(last_status("patches"), "waiting_for_wow");
    EXPECT_EQ(last_status("client"), "none");
    EXPECT_EQ(close_calls, 0);
    EXPECT_EQ(server.request_count("/patch-A.zip"), 0u);
    EXPECT_FALSE(state->ready);
    EXPECT_FALSE(state->busy);
}

TEST_F(UpdateRunTest, GameStillRunningAfterClosingIsReported) {
    publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
    configure({entry("patch-A.zip", "Data")});
    port->script_confirm({true, false});
    // The game is still running after the one close, so an error is shown and the details stop at
    // the review step.
    running_answers = {1, 1};
    port->script_yes_no(true);

    run();

    EXPECT_EQ(close_calls, 1);
    EXPECT_EQ(port->calls_of("show_error"),
              (std::vector<PortCall>{{"show_error", {"game_still_running"}}}));
    EXPECT_EQ(details().back(), "waiting_for_confirmation @0.15");
    EXPECT_EQ(server.request_count("/patch-A.zip"), 0u);
    EXPECT_FALSE(state->ready);
}

// With no entries, only the realmlist files change. The review still asks before any change, has
// no total because nothing is downloaded, and still has the game closed.
TEST_F(UpdateRunTest, OnlyARealmlistChangeStillAsksAboutTheGame) {
    configure(Json::array());
    port->script_confirm({true, false});
    running_answers = {1, 0};
    port->script_yes_no(true);

    run();

    const auto requests = port->confirm_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(items_of(requests[0], ReviewChange::install).empty());
    EXPECT_EQ(items_of(requests[0], ReviewChange::realmlist).size(), 2u);
    EXPECT_EQ(requests[0].total, std::nullopt) << "nothing is downloaded";
    EXPECT_EQ(close_calls, 1);
    EXPECT_EQ(details().back(), "ready_already_match @1");
}

// --- failures ----------------------------------------------------------------------

TEST_F(UpdateRunTest, FailedDownloadKeepsEarlierInstallsAndChangesNothingElse) {
    const std::string first_md5 = publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
    testing::write_file(root / "Data" / "patch-Z.MPQ", "foreign");
    publish("patch-C.zip", {{"patch-C.MPQ", "mpq"}});
    // patch-B.zip is never published, so its download fails between two published archives.
    configure(
        {entry("patch-A.zip", "Data"), entry("patch-B.zip", "Data"), entry("patch-C.zip", "Data")});
    state->_set_auto_update(true);

    run();

    const auto errors = port->calls_of("show_error");
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 returning 0 means the error text starts with that prefix.
    EXPECT_EQ(errors[0].args[0].rfind("download_failed(patch-B.zip, ", 0), 0u) << errors[0].args[0];
    // The same error text becomes the last detail, with the bar at 0.
    EXPECT_EQ(details().back(), errors[0].args[0] + " @0");
    EXPECT_TRUE(fs::exists(root / "Data" / "patch-A.MPQ"));
    // Recorded in the settings document; the next save writes it.
    EXPECT_EQ(state->settings.snapshot()["installed"]["patch-A.zip"], first_md5);
    // After the failure, patch-C.zip is never requested, the foreign file is not moved and no
    // realmlist is written.
    EXPECT_EQ(server.request_count("/patch-C.zip"), 0u);
    EXPECT_TRUE(fs::exists(root / "Data" / "patch-Z.MPQ"));
    EXPECT_FALSE(fs::exists(root / "Data" / "enUS" / "realmlist.wtf"));
    EXPECT_FALSE(state->ready);
    EXPECT_FALSE(state->busy);
    EXPECT_EQ(port->calls().back(), (PortCall{"sync_action_buttons", {}}));
}

TEST_F(UpdateRunTest, OptionalDownloadFailureIsSkippedAndTheRunSucceeds) {
    // Two client entries: one in place, one optional that cannot be fetched.
    configure({entry("Client.zip", "."), entry("Extras.zip", "Extras", {{"optional", true}})});
    state->_set_auto_update(true);

    run();

    std::vector<std::string> skipped;
    for (const auto& detail : details()) {
        if (detail.rfind("skipped_optional(Extras.zip, ", 0) == 0) {
            skipped.push_back(detail);
        }
    }
    ASSERT_EQ(skipped.size(), 1u);
    // The skipped entry's detail carries "@none", meaning the bar is not moved.
    EXPECT_NE(skipped[0].find("@none"), std::string::npos) << "the bar is left as it was";
    EXPECT_EQ(last_status("client"), "up_to_date");
    EXPECT_EQ(details().back(), "ready @1");
    // The skipped optional archive is not recorded as installed, yet client still ends up_to_date
    // and the run ends ready.
    EXPECT_FALSE(stored_settings()["installed"].contains("Extras.zip"));
    EXPECT_TRUE(ready_posted());
}

TEST_F(UpdateRunTest, OptionalArchiveThatCannotBeUnpackedFailsTheRun) {
    // The file is published but is not a zip. Being optional covers only failing to fetch, so a
    // failed unpack still fails the run.
    testing::write_file(public_dir / "Broken.zip", "this is not a zip archive");
    configure({entry("Broken.zip", "Extras", {{"optional", true}})});
    state->_set_auto_update(true);

    run();

    ASSERT_EQ(port->calls_of("show_error").size(), 1u);
    EXPECT_EQ(port->calls_of("show_error")[0].args[0].rfind("update_failed(", 0), 0u);
    EXPECT_FALSE(state->ready);
    // The archive that failed stays for the next run to replace.
    EXPECT_TRUE(fs::exists(root / UPDATE_TEMP_FOLDER / "Broken.zip"));
}

TEST_F(UpdateRunTest, ArchiveNamesThatAreNotPlainFileNamesNeverLeaveTheTemporaryFolder) {
    // The server answers any path, so only the name check stands between the
    // download and a file written above the game folder.
    server.route("/evil.zip", testing::Reply::ok("payload"));
    // Each name has a parent step, an absolute path or a drive prefix. As optional entries, each
    // is skipped right after its downloading detail, and nothing named evil.zip appears in the
    // game folder or the temporary folder.
    for (const char* name : {"../evil.zip", "..\\evil.zip", "/tmp/evil.zip", "C:evil.zip"}) {
        SCOPED_TRACE(name);
        port = std::make_shared<FakeUiPort>();
        configure({entry(name, "Extras", {{"optional", true}})});
        state->_set_auto_update(true);

        run();

        EXPECT_EQ(details()[1].rfind("downloading(", 0), 0u);
        EXPECT_EQ(details()[2].rfind(std::string("skipped_optional(") + name + ", ", 0), 0u)
            << details()[2];
        EXPECT_FALSE(fs::exists(root / "evil.zip"));
        EXPECT_FALSE(fs::exists(temp / "evil.zip"));
        EXPECT_TRUE(ready_posted());
    }
    port = std::make_shared<FakeUiPort>();
    // The same bad name as a required entry ends the run with download_failed instead of a skip.
    configure({entry("../evil.zip", "Extras")});
    run();
    ASSERT_EQ(port->calls_of("show_error").size(), 1u);
    EXPECT_EQ(port->calls_of("show_error")[0].args[0].rfind("download_failed(../evil.zip, ", 0),
              0u);
    EXPECT_FALSE(fs::exists(root / "evil.zip"));
}

TEST_F(UpdateRunTest, EntryThatIsNotAnObjectFailsTheRunWithAReadableText) {
    // The number in the error text is 1-based: 42 is the second entry.
    configure({entry("patch-A.zip", "Data"), 42});

    run();

    EXPECT_EQ(
        port->calls_of("show_error"),
        (std::vector<PortCall>{
            {"show_error",
             {"update_failed(File entry 2 of the server's configuration is not an object.)"}}}));
    EXPECT_FALSE(state->busy);
}

// --- Repair, Change and one run at a time ------------------------------------------

TEST_F(UpdateRunTest, RepairFetchesEverythingAgainWithTheRepairSubtitle) {
    publish("patch-A.zip", {{"patch-A.MPQ", "mpq"}});
    publish("Client.zip", {{"Brenmoor.dll", "dll"}});
    testing::write_file(root / "Data" / "patch-A.MPQ", "damaged");
    testing::write_file(root / "Brenmoor.dll", "damaged");
    realmlists_in_place();
    // Both installed files are damaged, but the first run does not look at their content. patch-A
    // matches by the presence and hash rules checked earlier, and Client.zip has hashCheck off, so
    // nothing is fetched.
    configure({entry("patch-A.zip", "Data"), entry("Client.zip", ".", {{"hashCheck", false}})});
    run(); // everything in place: nothing fetched
    ASSERT_EQ(server.request_count("/patch-A.zip"), 0u);

    port->script_confirm({true, false});
    // _repair returns once the run is started, so the loop waits up to 1000 × 10 ms for busy to
    // clear before checking results.
    ASSERT_TRUE(_repair(context()));
    for (int i = 0; i < 1000 && state->busy; ++i) {
        std::this_thread::sleep_for(10ms);
    }

    const auto requests = port->confirm_requests();
    ASSERT_EQ(requests.size(), 1u);
    // A repair review lists both archives as modify, fetches each once, replaces both damaged
    // files and clears _force_repair.
    EXPECT_EQ(requests[0].kind, ReviewKind::repair);
    EXPECT_EQ(items_of(requests[0], ReviewChange::modify).size(), 2u);
    EXPECT_EQ(server.request_count("/patch-A.zip"), 1u);
    EXPECT_EQ(server.request_count("/Client.zip"), 1u);
    EXPECT_EQ(testing::read_file(root / "Data" / "patch-A.MPQ"), "mpq");
    EXPECT_EQ(testing::read_file(root / "Brenmoor.dll"), "dll");
    EXPECT_FALSE(state->_force_repair);
    EXPECT_TRUE(ready_posted());
}

TEST_F(UpdateRunTest, EntryWithoutHashCheckInPlaceIsNeverFetchedAgain) {
    publish("Client.zip", {{"Brenmoor.dll", "dll"}});
    testing::write_file(root / "Wow.exe", "old client");
    realmlists_in_place();
    // The "installed" record alone keeps Client.zip from being fetched, even though its
    // Brenmoor.dll is not in the folder.
    state->settings.update([](Json& s) { s["installed"] = {{"Client.zip", "installed"}}; });
    configure({entry("Client.zip", ".", {{"hashCheck", false}})});

    run();

    EXPECT_EQ(server.request_count("/Client.zip"), 0u);
    EXPECT_EQ(stored_settings()["installed"]["Client.zip"], "installed");
}

TEST_F(UpdateRunTest, ASecondRunIsRefusedWhileOneIsActive) {
    configure(Json::array());
    // Claiming busy by hand stands for a run in progress, so _repair is refused.
    ASSERT_TRUE(state->claim_busy()); // a run is active

    EXPECT_FALSE(_repair(context()));
    // Change still stores the chosen executable. Its only visible output is one
    // checking_game_files detail at 0, with no status set.
    choose_wow(context(), root / "Wow.exe");

    // Change stored the choice but started nothing: the active run keeps going.
    EXPECT_TRUE(port->calls_of("set_status").empty());
    EXPECT_TRUE(state->busy);
    EXPECT_EQ(stored_settings()["wow_exe"], platform::path_to_utf8(root / "Wow.exe"));
    EXPECT_EQ(port->calls_of("set_detail"),
              (std::vector<PortCall>{{"set_detail", {"checking_game_files", "0"}}}));
}

// A system out of threads: Repair and Change start no run, hand `busy` back
// (Repair stays enabled) and say why, instead of throwing into the window.
TEST_F(UpdateRunTest, AThreadThatCannotStartLeavesRepairUsable) {
    configure(Json::array());
    WorkerContext no_threads = context();
    // Starting a thread fails with the same error a system out of threads gives.
    no_threads.start_thread = [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    // The expected text is built from the same error's what(), so the check does not depend on the
    // platform's wording.
    const std::string why =
        std::string("update_not_started(") +
        std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)).what() +
        ")";

    EXPECT_FALSE(_repair(no_threads));
    EXPECT_FALSE(state->busy);
    EXPECT_FALSE(state->_force_repair);
    // After the failed start, busy is handed back and the executable is still selected, so Repair
    // stays enabled.
    EXPECT_TRUE(state->_wow_selected()); // with busy false: Repair is enabled
    EXPECT_EQ(port->calls_of("show_error"), (std::vector<PortCall>{{"show_error", {why}}}));

    // Change fails the same way: it shows a second error, leaves busy false and syncs the action
    // buttons.
    choose_wow(no_threads, root / "Wow.exe");
    EXPECT_FALSE(state->busy);
    EXPECT_EQ(port->calls_of("show_error").size(), 2u);
    EXPECT_FALSE(port->calls_of("sync_action_buttons").empty());
}

// The file name is compared with Wow.exe without regard to case, and any other name, including
// Wow.exe with a further extension, needs confirmation.
TEST(ChooseWow, OnlyWowExeIsTakenWithoutAsking) {
    EXPECT_FALSE(needs_not_wow_confirmation("/games/wow/Wow.exe"));
    EXPECT_FALSE(needs_not_wow_confirmation("/games/wow/WOW.EXE"));
    EXPECT_TRUE(needs_not_wow_confirmation("/games/wow/WowClassic.exe"));
    EXPECT_TRUE(needs_not_wow_confirmation("/games/wow/Wow.exe.lnk"));
}

} // namespace
} // namespace brenmoor::launcher
