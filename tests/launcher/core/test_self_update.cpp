/*
 * These tests cover _maybe_self_update end to end. It reads the launcherUpdate announcement from
 * the remote configuration, asks the player through the UI port unless automatic updating is
 * saved, and downloads beside the running launcher. It then checks the MD5 (and, with trusted
 * keys, the signed size and SHA-256) and that the file is a program for this system. Finally it
 * swaps the file in and starts it, or leaves a script to copy it after exit when the running file
 * will not move. The fixture connects a WorkerContext to a local HttpServer serving the "site"
 * folder, a FakeUiPort that records calls, a settings file on disk, and a SelfUpdateHost whose
 * starts are only recorded. restart() stands in for the next launch, and only saved settings
 * survive it; that is how the pending and failed markers are checked.
 */
#include "launcher/core/self_update.h"
#include "launcher/core/update_text.h"
#include "shared/hashing.h"
#include "shared/platform/encoding.h"
#include "shared/platform/process.h"
#include "shared/platform/self_replace.h"
#include "tests/launcher/core/refusing_move.h"
#include "tests/support/fake_ui_port.h"
#include "tests/support/http_server.h"
#include "tests/support/sample_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using documents::Json;
using platform::path_from_utf8;
using platform::path_to_utf8;
using testing::FakeUiPort;
using testing::HttpServer;
using testing::PortCall;
using testing::read_file;
using testing::refusing_moves;
using testing::Reply;
using testing::TempDir;
using testing::write_file;
using namespace std::chrono_literals;

// Returns the lowercase hex digest that the announcement's md5 carries, so a test can announce a
// digest that matches the served bytes or deliberately does not.
std::string md5_of(const std::string& bytes) {
    hashing::Md5 md5;
    md5.update(bytes.data(), bytes.size());
    return md5.hex_digest();
}

#ifdef _WIN32
// This is the launcher's own file name on each system, and the download's name is built from it.
// The site serves the release as "Brenmoor-Vantor.exe" on every system.
constexpr const char* EXE_NAME = "Brenmoor-Vantor.exe";
#else
constexpr const char* EXE_NAME = "brenmoor-launcher";
#endif

class SelfUpdateTest : public ::testing::Test {
protected:
    // Publishes RELEASE on the site, creates the temporary folder that several tests require to
    // stay empty, and writes OLD as the running launcher.
    SelfUpdateTest() {
        write_file(dir / "site" / "Brenmoor-Vantor.exe", RELEASE);
        server.serve_folder(dir / "site");
        fs::create_directories(temporary_folder());
        write_file(current_exe(), OLD);
        context.state = state;
        context.port = port;
        // This is the review's time limit, kept short because several tests leave the review
        // unanswered.
        context.limits.review = 5s;
        // Unsigned, as a build without trusted keys: today's behaviour, unchanged.
        context.trusted_keys.clear();
        // Every effect on the system goes through this host. Scripts and programs are only
        // recorded, never run, while move_file does real renames until a test puts refusing(...)
        // in its place.
        context.self_update = SelfUpdateHost{
            .packaged = true,
            .own_version = "1.1.0",
            .current_exe = current_exe(),
            .temporary_folder = [this] { return temporary_folder(); },
            .start_script =
                [this](const fs::path& script, const ScriptEnvironment& environment) {
                    // Both vectors grow together, so entry i of each belongs to the same start.
                    started_scripts.push_back(script);
                    script_environments.push_back(environment);
                },
            .move_file = platform::move_file,
            .start_program =
                [this](const fs::path& program) { started_programs.push_back(program); },
        };
    }

    // A user name with an accent, a quote and a "%" in both folders: the
    // hand-over must survive all three.
    fs::path temporary_folder() const { return dir / path_from_utf8("tmp J\xC3\xB6ns 100%"); }
    // The apostrophe in the install folder is what forces the shell script's quoting to escape a
    // quote (see expected_script).
    fs::path current_exe() const {
        return dir / path_from_utf8("install J\xC3\xB6ns' games") / EXE_NAME;
    }

    // The configuration announces `update` from this server.
    void announce(const Json& update) {
        // Points baseUrl at the local server and empties the mirrors. Downloads then reach only
        // this server plus whatever urls the announcement lists, and the announcement is added to
        // the merged configuration afterwards.
        state->set_remote(defaults::merge_over_defaults(
            {{"baseUrl", server.base_url()}, {"mirrors", Json::array()}}));
        auto config = *state->remote();
        config["launcherUpdate"] = update;
        state->set_remote(config);
    }

    // Announces 2.0.0, newer than own_version 1.1.0, under the archive name the site serves and
    // with no extra addresses.
    Json newer(const std::string& md5) const {
        return {{"version", "2.0.0"},
                {"archive", "Brenmoor-Vantor.exe"},
                {"md5", md5},
                {"urls", Json::array()}};
    }

    std::vector<PortCall> details() const { return port->calls_of("set_detail"); }

    // Reads the settings file from disk rather than the state, so only what was actually saved
    // counts. A missing key reads as false.
    bool saved_auto_update() const {
        return documents::load_json(state->settings.path(), Json::object())
            .value("auto_update", false);
    }

    // A settings value as saved in the file; "" when absent.
    std::string saved(const char* key) const {
        return documents::load_json(state->settings.path(), Json::object()).value(key, "");
    }

    // The launcher's folder holds the old launcher and nothing else.
    void expect_old_launcher_alone() const {
        // Besides holding OLD, the folder must list exactly one entry, so a leftover download,
        // aside file or ".new" copy fails this check.
        EXPECT_EQ(read_file(current_exe()), OLD);
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(current_exe().parent_path())) {
            entries.push_back(entry.path());
        }
        EXPECT_EQ(entries, std::vector{current_exe()});
    }

    // A fresh port for the next start of the launcher, with the settings as
    // that start would load them.
    void restart(const std::string& own_version) {
        // A new port keeps the earlier run's calls out of the checks. The state is reloaded from
        // the settings path, so only saved settings carry over, while the remote configuration is
        // copied because a real start would fetch it again. own_version is the version the new
        // start reports.
        port = std::make_shared<FakeUiPort>();
        context.port = port;
        const Json remote = *state->remote();
        state = std::make_shared<LauncherState>(state->settings.path());
        state->set_remote(remote);
        context.state = state;
        context.self_update.own_version = own_version;
    }

    // The swap's renames, the ones numbered in `refused` (from 1) refused.
    MoveFile refusing(std::set<int> refused) { return refusing_moves(std::move(refused), &moves); }

    // A program for this system, as far as the launcher checks (on Windows a
    // complete PE file), of 5000 bytes.
    const std::string RELEASE =
        program_signature() == "MZ"
            ? testing::windows_program(std::string(5000 - 0x1000, 'r'), 0x1000)
            : std::string(program_signature()) + std::string(4996, 'r');
    // OLD begins with this system's program signature, so it looks like a program, and it differs
    // from RELEASE.
    const std::string OLD = std::string(program_signature()) + "the running launcher";

    TempDir dir;
    HttpServer server;
    // The settings path is built from `dir`, so `dir` must stay declared above this member to be
    // constructed first.
    std::shared_ptr<LauncherState> state =
        std::make_shared<LauncherState>(dir / "appdata" / "settings.json");
    std::shared_ptr<FakeUiPort> port = std::make_shared<FakeUiPort>();
    WorkerContext context;
    std::vector<fs::path> started_scripts;
    std::vector<ScriptEnvironment> script_environments;
    std::vector<fs::path> started_programs;
    // All refusing(...) calls in one test count into this single counter.
    int moves = 0;
};

// --- nothing to do ----------------------------------------------------------------

TEST_F(SelfUpdateTest, OnlyThePackagedLauncherUpdatesItself) {
    // The digest matches and automatic updating is on, yet an unpackaged build must touch neither
    // the port nor the server.
    announce(newer(md5_of(RELEASE)));
    state->_set_auto_update(true);
    context.self_update.packaged = false;

    EXPECT_FALSE(_maybe_self_update(context));

    EXPECT_TRUE(port->calls().empty());
    EXPECT_EQ(server.request_count("/Brenmoor-Vantor.exe"), 0u);
}

TEST_F(SelfUpdateTest, OnlyANewerVersionIsOffered) {
    // Each announced version is compared with own_version 1.1.0. "1.10" is offered, so parts
    // compare as numbers and not as text. An empty or absent version falls back to "0" (see
    // EmptyValuesTakeTheirFallbacks) and is not offered.
    const std::pair<std::optional<std::string>, bool> versions[] = {
        {"1.1.0", false},  {"1.1.1", true}, {"1.10", true},        {"1.1.0.9", false},
        {"v2-beta", true}, {"", false},     {std::nullopt, false},
    };
    for (const auto& [version, offered] : versions) {
        Json update = newer(md5_of(RELEASE));
        if (version) {
            update["version"] = *version;
        } else {
            update.erase("version");
        }
        announce(update);
        // Each round gets a new port, so the review count covers only this version.
        port = std::make_shared<FakeUiPort>();
        context.port = port;

        EXPECT_FALSE(_maybe_self_update(context)); // unanswered: not now

        EXPECT_EQ(port->confirm_requests().size(), offered ? 1u : 0u) << version.value_or("absent");
    }
    // No review was answered, so nothing is ever downloaded.
    EXPECT_EQ(server.request_count("/Brenmoor-Vantor.exe"), 0u);
}

TEST_F(SelfUpdateTest, AnAnnouncementWithoutMd5IsIgnoredSilently) {
    // An empty md5 means the announcement is skipped without any message, request or file.
    announce(newer(""));
    state->_set_auto_update(true);

    EXPECT_FALSE(_maybe_self_update(context));

    EXPECT_TRUE(port->calls().empty());
    EXPECT_EQ(server.request_count("/Brenmoor-Vantor.exe"), 0u);
    EXPECT_TRUE(fs::is_empty(temporary_folder()));
}

// --- the player's answer ------------------------------------------------------------

TEST_F(SelfUpdateTest, DeclinedWithTheBoxTickedSavesAutomaticUpdating) {
    Json update = newer(md5_of(RELEASE));
    // The review shows the launcher's own name even though the archive has a different name.
    update["archive"] = "Launcher-2.exe"; // the review names the launcher all the same
    announce(update);
    // The player declines but ticks the box.
    port->script_confirm({.ok = false, .checked = true});

    EXPECT_FALSE(_maybe_self_update(context));

    const auto requests = port->confirm_requests();
    ASSERT_EQ(requests.size(), 1u);
    const ConfirmRequest& review = requests[0];
    EXPECT_EQ(review.kind, ReviewKind::launcher_update);
    EXPECT_EQ(review.version, "2.0.0");
    EXPECT_EQ(review.items, (std::vector<ReviewItem>{{ReviewChange::launcher, "Brenmoor-Vantor.exe",
                                                      "2.0.0", FileKind::client}}));
    // The review states no total size for the launcher.
    EXPECT_EQ(review.total, std::nullopt);
    EXPECT_FALSE(review.checkbox_value);

    // Declining still saves the ticked box. The port is told that automatic updating is on, and
    // the only detail shown is self_update_declined at progress 0.
    EXPECT_TRUE(saved_auto_update());
    EXPECT_EQ(port->calls_of("show_auto_update"),
              (std::vector<PortCall>{{"show_auto_update", {"true"}}}));
    EXPECT_EQ(details(), (std::vector<PortCall>{{"set_detail", {"self_update_declined", "0"}}}));
    EXPECT_EQ(server.request_count("/Launcher-2.exe"), 0u);
    EXPECT_TRUE(started_scripts.empty());
}

// --- the hand-over ------------------------------------------------------------------

std::string expected_script(const fs::path& download, const fs::path& current) {
    // Builds the script text the launcher must write for the given download and target.
    const std::string fresh = path_to_utf8(download);
    const std::string old = path_to_utf8(current);
#ifdef _WIN32
    // The paths come through the environment (see the started scripts).
    (void)fresh;
    (void)old;
    // On Windows the script holds no paths. It reads them from the environment with delayed
    // expansion ("!NAME!"), so an accent, quote or "%" in a path never passes through the script's
    // own parsing. Two pings of the local host serve as a pause before the copy.
    return "@echo off\r\n"
           "setlocal EnableDelayedExpansion\r\n"
           "\"!BRENMOOR_UPDATE_PING!\" 127.0.0.1 -n 2 >nul\r\n"
           "copy /Y \"!BRENMOOR_UPDATE_NEW!\" \"!BRENMOOR_UPDATE_TARGET!\"\r\n"
           "start \"\" \"!BRENMOOR_UPDATE_TARGET!\"\r\n"
           "del \"!BRENMOOR_UPDATE_NEW!\"\r\n"
           "del \"!BRENMOOR_UPDATE_SCRIPT!\"\r\n";
#else
    // The quote in the folder name closes the quoting, is escaped and opens it again.
    const auto quoted = [](const std::string& path) {
        // Each path is wrapped in single quotes, and each quote inside it becomes '\''. For
        // example, "Jöns' games" becomes 'Jöns'\'' games'.
        std::string text = "'";
        for (const char c : path) {
            text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return text + "'";
    };
    // Waits a second, copies to a ".new" file beside the target, makes it executable and renames
    // it over the target. The old file is therefore replaced by one rename rather than overwritten
    // in place. The script then starts the new launcher detached and deletes the download, itself
    // and its folder; rmdir stays quiet when the folder is not empty.
    return "#!/bin/sh\n"
           "sleep 1\n"
           "cp -f -- " +
           quoted(fresh) + " " + quoted(old + ".new") + " && chmod +x -- " + quoted(old + ".new") +
           " && mv -f -- " + quoted(old + ".new") + " " + quoted(old) +
           "\n"
           "nohup " +
           quoted(old) +
           " >/dev/null 2>&1 &\n"
           "rm -f -- " +
           quoted(fresh) +
           "\n"
           "rm -f -- \"$0\"\n"
           "rmdir -- \"${0%/*}\" 2>/dev/null\n";
#endif
}

TEST_F(SelfUpdateTest, AcceptedTheNewLauncherTakesTheRunningOnesPlaceAndStarts) {
    announce(newer(md5_of(RELEASE)));
    port->script_confirm({.ok = true, .checked = false});

    // A true result means the launcher should now quit, and the window is destroyed last.
    EXPECT_TRUE(_maybe_self_update(context));

    EXPECT_FALSE(saved_auto_update());
    const auto shown = details();
    ASSERT_GE(shown.size(), 3u);
    const std::string size = std::to_string(RELEASE.size());
    // The first detail is updating_launcher at 0.2. Next to last, the download shows host and
    // "5000/5000" bytes at progress 1, and the last detail is installing_launcher at 0.9.
    EXPECT_EQ(shown.front(), (PortCall{"set_detail", {"updating_launcher(2.0.0)", "0.2"}}));
    EXPECT_EQ(shown[shown.size() - 2], (PortCall{"set_detail",
                                                 {"launcher_download_progress(" + server.host() +
                                                      ", " + size + "/" + size + ")",
                                                  "1"}}));
    EXPECT_EQ(shown.back(), (PortCall{"set_detail", {"installing_launcher(2.0.0)", "0.9"}}));

    // Downloaded beside the running launcher, never into a shared folder.
    const fs::path download = self_update_download(context.self_update);
#ifdef _WIN32
    // The download is named after the launcher with "-new" before any extension, inside the
    // launcher's own folder.
    EXPECT_EQ(download, current_exe().parent_path() / "Brenmoor-Vantor-new.exe");
#else
    EXPECT_EQ(download, current_exe().parent_path() / "brenmoor-launcher-new");
#endif
    // After the swap the release holds the launcher's name and the old launcher sits aside. The
    // download is gone because it was moved, not copied, and only start_program ran.
    EXPECT_EQ(read_file(current_exe()), RELEASE);
    EXPECT_EQ(read_file(set_aside_path(current_exe())), OLD);
    EXPECT_FALSE(fs::exists(download));
    EXPECT_EQ(started_programs, std::vector{current_exe()});
    EXPECT_TRUE(started_scripts.empty());
    EXPECT_TRUE(fs::is_empty(temporary_folder()));
    EXPECT_EQ(port->calls().back(), (PortCall{"destroy_window", {}}));

    // The new launcher's first start clears the old one away, and has
    // nothing to report.
    restart("2.0.0");
    // The new launcher's first start removes the aside file and tells the player nothing.
    EXPECT_FALSE(_maybe_self_update(context));
    EXPECT_FALSE(fs::exists(set_aside_path(current_exe())));
    EXPECT_TRUE(port->calls().empty());
}

TEST_F(SelfUpdateTest, AutomaticUpdatingSkipsTheReviewAndShowsProgressWithoutATotal) {
    announce(newer(md5_of(RELEASE)));
    state->_set_auto_update(true);
    // With no length sent, the total is unknown, and the progress text shows it as 0.
    server.route("/Brenmoor-Vantor.exe", Reply::ok(RELEASE).without_length());

    EXPECT_TRUE(_maybe_self_update(context));

    EXPECT_TRUE(port->confirm_requests().empty());
    const auto shown = details();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], (PortCall{"set_detail",
                                                 {"launcher_download_progress(" + server.host() +
                                                      ", " + std::to_string(RELEASE.size()) + "/0)",
                                                  "0.3"}}));
    EXPECT_EQ(started_programs.size(), 1u);
}

TEST_F(SelfUpdateTest, ABrokenDownloadContinuesAtTheNextAddress) {
    HttpServer first;
    // The first address breaks off after 3000 bytes. The base server is then asked for
    // "bytes=3000-", so the download resumes instead of starting over, and the announced urls are
    // tried before the base URL.
    first.route("/Brenmoor-Vantor.exe", Reply::ok(RELEASE).drop_after_bytes(3000));
    Json update = newer(md5_of(RELEASE));
    update["urls"] = Json::array({first.url("/Brenmoor-Vantor.exe")});
    announce(update);
    state->_set_auto_update(true);

    EXPECT_TRUE(_maybe_self_update(context));

    EXPECT_EQ(server.last_header("/Brenmoor-Vantor.exe", "Range"), "bytes=3000-");
    EXPECT_EQ(read_file(current_exe()), RELEASE);
    EXPECT_EQ(started_programs.size(), 1u);
}

// --- when the running launcher cannot simply be swapped ---------------------------------

TEST_F(SelfUpdateTest, ARunningFileThatWillNotMoveIsCopiedByTheScriptAfterTheExit) {
    announce(newer(md5_of(RELEASE)));
    state->_set_auto_update(true);
    // Refusing rename 1 makes swap_executable return refused, which switches to the script.
    context.self_update.move_file = refusing({1}); // held open, as by a virus scanner
    const fs::path script = temporary_folder() / SELF_UPDATE_SCRIPT;
    // The check at 595 compares the whole file, so a longer earlier script must be replaced
    // completely, not partly overwritten.
    write_file(script, std::string(10000, '#')); // an earlier, longer one

    EXPECT_TRUE(_maybe_self_update(context));

    const fs::path download = self_update_download(context.self_update);
    // The launcher is untouched and nothing is set aside. The verified download stays in place for
    // the script to copy, and only the script was started.
    EXPECT_EQ(read_file(current_exe()), OLD);
    EXPECT_FALSE(fs::exists(set_aside_path(current_exe())));
    EXPECT_EQ(read_file(download), RELEASE); // the verified file is what the script copies
    EXPECT_EQ(read_file(script), expected_script(download, current_exe()));
    EXPECT_EQ(started_scripts, std::vector{script});
#ifdef _WIN32
    EXPECT_EQ(script_environments,
              std::vector<ScriptEnvironment>{
                  {{"BRENMOOR_UPDATE_NEW", path_to_utf8(download)},
                   {"BRENMOOR_UPDATE_TARGET", path_to_utf8(current_exe())},
                   {"BRENMOOR_UPDATE_SCRIPT", path_to_utf8(script)},
                   {"BRENMOOR_UPDATE_PING", path_to_utf8(platform::system_program("ping"))}}});
#else
    // On other systems the paths are written into the script, so its environment is empty.
    EXPECT_EQ(script_environments, std::vector<ScriptEnvironment>{{}});
#endif
    EXPECT_TRUE(started_programs.empty());
    // The pending marker is saved so that the next start can tell, from its own version, whether
    // the copy happened.
    EXPECT_EQ(saved("self_update_pending"), "2.0.0");
    EXPECT_EQ(port->calls().back(), (PortCall{"destroy_window", {}}));
}

// The script checks nothing and restarts whichever launcher it leaves: the
// next start's own version tells whether the copy happened.
TEST_F(SelfUpdateTest, AScriptThatCouldNotCopyIsToldOnceAtTheNextStartAndNotRepeated) {
    announce(newer(md5_of(RELEASE)));
    state->_set_auto_update(true);
    context.self_update.move_file = refusing({1});
    ASSERT_TRUE(_maybe_self_update(context));
    const std::size_t downloads = server.request_count("/Brenmoor-Vantor.exe");

    // own_version 1.1.0 with 2.0.0 pending means the copy failed. The error is shown once, the
    // pending marker becomes a failed marker and nothing is downloaded again.
    restart("1.1.0"); // the old launcher again: the copy failed
    EXPECT_FALSE(_maybe_self_update(context));
    EXPECT_EQ(port->calls_of("show_error"),
              (std::vector<PortCall>{
                  {"show_error",
                   {"self_update_failed(2.0.0, the new launcher could not be copied over the old "
                    "one)"}}}));
    EXPECT_EQ(saved("self_update_failed"), "2.0.0");
    EXPECT_EQ(saved("self_update_pending"), "");
    EXPECT_EQ(server.request_count("/Brenmoor-Vantor.exe"), downloads);

    // The failed marker keeps a second start quiet.
    restart("1.1.0");
    EXPECT_FALSE(_maybe_self_update(context));
    EXPECT_TRUE(port->calls().empty());
    EXPECT_EQ(server.request_count("/Brenmoor-Vantor.exe"), downloads);
}

TEST_F(SelfUpdateTest, AScriptThatDidCopyLeavesNothingToTell) {
    announce(newer(md5_of(RELEASE)));
    state->_set_auto_update(true);
    context.self_update.move_file = refusing({1});
    ASSERT_TRUE(_maybe_self_update(context));

    // The version the new start reports matches the pending one, so both markers end up empty.
    restart("2.0.0");
    EXPECT_FALSE(_maybe_self_update(context));
    EXPECT_TRUE(port->calls().empty());
    EXPECT_EQ(saved("self_update_pending"), "");
    EXPECT_EQ(saved("self_update_failed"), "");
}

TEST_F(SelfUpdateTest, AFailedSwapPutsTheOldLauncherBackIsToldOnceAndWaitsForANewerRelease) {
    announce(newer(md5_of(RELEASE)));
    state->_set_auto_update(true);
    // The new file cannot move in, but the put-back succeeds, so the SwapError reports the
    // launcher as restored. The player sees its message, which begins "Cannot move" and names the
    // download.
    context.self_update.move_file = refusing({2}); // the new file will not move in

    EXPECT_FALSE(_maybe_self_update(context));

    expect_old_launcher_alone();
    EXPECT_TRUE(started_programs.empty());
    EXPECT_TRUE(started_scripts.empty());
    EXPECT_TRUE(port->calls_of("destroy_window").empty());
    const auto errors = port->calls_of("show_error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(
        errors[0].args[0].starts_with("self_update_failed(2.0.0, Cannot move " +
                                      path_to_utf8(self_update_download(context.self_update))))
        << errors[0].args[0];
    EXPECT_TRUE(details().back().args[0].starts_with("self_update_failed(Cannot move "));
    // The failed release is recorded so that the same release is not retried.
    EXPECT_EQ(saved("self_update_failed"), "2.0.0");
    const std::size_t downloads = server.request_count("/Brenmoor-Vantor.exe");

    // The same release, however it is spelled, is not tried again.
    for (const char* version : {"2.0.0", "2.0", "v2"}) {
        restart("1.1.0");
        Json update = newer(md5_of(RELEASE));
        update["version"] = version;
        announce(update);
        EXPECT_FALSE(_maybe_self_update(context));
        EXPECT_TRUE(port->calls().empty()) << version;
    }
    EXPECT_EQ(server.request_count("/Brenmoor-Vantor.exe"), downloads);

    // A newer one is.
    restart("1.1.0");
    Json update = newer(md5_of(RELEASE));
    update["version"] = "2.0.1";
    announce(update);
    // Real renames are put back, since the refusing mover is still installed from the start of
    // this test.
    context.self_update.move_file = platform::move_file;
    EXPECT_TRUE(_maybe_self_update(context));
    EXPECT_EQ(read_file(current_exe()), RELEASE);
}

TEST_F(SelfUpdateTest, ANewLauncherThatWillNotStartIsSwappedBackAndNotTriedAgain) {
    announce(newer(md5_of(RELEASE)));
    state->_set_auto_update(true);
    // The new launcher is swapped in but cannot be started.
    context.self_update.start_program = [](const fs::path&) {
        throw std::system_error(std::make_error_code(std::errc::executable_format_error),
                                "Cannot start the new launcher");
    };

    // The start-up worker reports it, once.
    EXPECT_THROW(_maybe_self_update(context), std::system_error);

    // The swap is undone and the error propagates to the caller. The release is marked as failed
    // so it is not tried again.
    EXPECT_EQ(read_file(current_exe()), OLD);
    EXPECT_FALSE(fs::exists(set_aside_path(current_exe())));
    EXPECT_TRUE(port->calls_of("destroy_window").empty());
    EXPECT_EQ(saved("self_update_failed"), "2.0.0");
}

TEST_F(SelfUpdateTest, AScriptThatWillNotStartIsReportedAndNotTakenForAFailedCopy) {
    announce(newer(md5_of(RELEASE)));
    state->_set_auto_update(true);
    context.self_update.move_file = refusing({1});
    // The move is refused, so the script is needed, and starting the script throws.
    context.self_update.start_script = [](const fs::path&, const ScriptEnvironment&) {
        throw std::runtime_error("sh: not found");
    };

    EXPECT_THROW(_maybe_self_update(context), std::runtime_error);

    EXPECT_TRUE(port->calls_of("destroy_window").empty());
    // No pending marker is saved, so the next start does not report a failed copy that never ran.
    EXPECT_EQ(saved("self_update_pending"), "");
    restart("1.1.0");
    _maybe_self_update(context);
    EXPECT_TRUE(port->calls_of("show_error").empty());
}

// A file of the same name and size put in place of the download after it was
// checked, as another program writing into the launcher's folder could.
class ChangingPort : public FakeUiPort {
public:
    explicit ChangingPort(fs::path download) : _download(std::move(download)) {}
    // When the installing_launcher detail appears, that is, after the download was checked and
    // before the swap, the download's last byte has its low bit flipped. The name and size stay
    // the same.
    void set_detail(const DetailReport& detail, std::optional<double> progress) override {
        FakeUiPort::set_detail(detail, progress);
        if (detail.kind == DetailKind::installing_launcher) {
            std::string bytes = read_file(_download);
            bytes.back() ^= 0x01;
            write_file(_download, bytes);
        }
    }

private:
    fs::path _download;
};

TEST_F(SelfUpdateTest, ADownloadThatChangedBeforeTheSwapIsNeverInstalled) {
    announce(newer(md5_of(RELEASE)));
    state->_set_auto_update(true);
    port = std::make_shared<ChangingPort>(self_update_download(context.self_update));
    context.port = port;

    EXPECT_FALSE(_maybe_self_update(context));

    // The change is caught before the swap. Only a changed-download detail is shown, no failure is
    // recorded and the launcher stays as it was.
    EXPECT_EQ(details().back(),
              (PortCall{"set_detail", {"self_update_changed(Brenmoor-Vantor.exe)", "0"}}));
    expect_old_launcher_alone();
    EXPECT_TRUE(started_programs.empty());
    EXPECT_TRUE(started_scripts.empty());
    // Not the release's fault: the next start downloads it afresh.
    EXPECT_EQ(saved("self_update_failed"), "");
}

TEST_F(SelfUpdateTest, AFolderThatTakesNoNewFileIsToldOnceBeforeAnyDownload) {
    announce(newer(md5_of(RELEASE)));
    // A file where the launcher's folder would be: nothing can be made in it,
    // as in a folder the player may not write to.
    write_file(dir / "blocked", "");
    // Because "blocked" is a file, nothing can be created in its "folder", and the update fails
    // before any review or request.
    context.self_update.current_exe = dir / "blocked" / EXE_NAME;

    EXPECT_FALSE(_maybe_self_update(context));

    EXPECT_TRUE(port->confirm_requests().empty());
    EXPECT_EQ(server.request_count("/Brenmoor-Vantor.exe"), 0u);
    const auto errors = port->calls_of("show_error");
    ASSERT_EQ(errors.size(), 1u);
    // The error names the failed version and the folder that refused the file, and the failed
    // marker keeps the next start silent.
    EXPECT_TRUE(errors[0].args[0].starts_with("self_update_failed(2.0.0, ")) << errors[0].args[0];
    EXPECT_NE(errors[0].args[0].find(path_to_utf8(dir / "blocked")), std::string::npos)
        << errors[0].args[0];
    EXPECT_EQ(saved("self_update_failed"), "2.0.0");

    restart("1.1.0");
    EXPECT_FALSE(_maybe_self_update(context));
    EXPECT_TRUE(port->calls().empty());
}

TEST_F(SelfUpdateTest, ADownloadBeyondTheCapIsRefusedAndLeavesNothing) {
    Json update = newer(md5_of(RELEASE));
    // The built-in site first, so that this server's refusal is the error shown.
    update["urls"] =
        Json::array({std::string(defaults::DEFAULT_BASE_URL) + "/Brenmoor-Vantor.exe"});
    announce(update);
    state->_set_auto_update(true);
    // The cap of 4096 bytes is below the 5000-byte release. With no length sent, the size only
    // shows while reading, and the message gives the cap as 4 KiB.
    context.self_update.max_download_bytes = 4096;
    server.route("/Brenmoor-Vantor.exe", Reply::ok(RELEASE).without_length());

    EXPECT_FALSE(_maybe_self_update(context));

    EXPECT_EQ(details().back(), (PortCall{"set_detail",
                                          {"self_update_skipped(The download from " +
                                               server.host() + " is larger than 4 KiB)",
                                           "0"}}));
    expect_old_launcher_alone();
    EXPECT_TRUE(started_scripts.empty());
}

TEST_F(SelfUpdateTest, AnMd5MismatchSkipsTheUpdateAndLeavesNothing) {
    // A 32-character digest that the served bytes do not have.
    const std::string wrong(32, '0');
    Json update = newer(wrong);
    // The built-in site comes first and refuses at once, so the mismatch at
    // this server is the last error, the one the player is shown.
    update["urls"] =
        Json::array({std::string(defaults::DEFAULT_BASE_URL) + "/Brenmoor-Vantor.exe"});
    announce(update);
    state->_set_auto_update(true);

    EXPECT_FALSE(_maybe_self_update(context));

    // The server was asked once, and the message names the host with both the expected and the
    // actual digest.
    EXPECT_EQ(server.request_count("/Brenmoor-Vantor.exe"), 1u);
    EXPECT_EQ(details().back(),
              (PortCall{"set_detail",
                        {"self_update_skipped(MD5 mismatch from " + server.host() + ": expected " +
                             wrong + ", got " + md5_of(RELEASE) + ")",
                         "0"}}));
    expect_old_launcher_alone();
    EXPECT_TRUE(started_scripts.empty());
    EXPECT_TRUE(port->calls_of("destroy_window").empty());
}

TEST_F(SelfUpdateTest, AReleaseThatIsNotAProgramHereNeverReplacesTheLauncher) {
    // The MD5 matches: the operator published the wrong file, or one built
    // for another system.
    const std::string page = "<html>maintenance</html>" + std::string(3000, ' ');
    write_file(dir / "site" / "Brenmoor-Vantor.exe", page);
    announce(newer(md5_of(page)));
    state->_set_auto_update(true);

    EXPECT_FALSE(_maybe_self_update(context));

    EXPECT_EQ(details().back(), (PortCall{"set_detail",
                                          {"self_update_bad_file(Brenmoor-Vantor.exe, is "
                                           "not a program for this system)",
                                           "0"}}));
    expect_old_launcher_alone();
    EXPECT_TRUE(started_scripts.empty());
    EXPECT_TRUE(port->calls_of("destroy_window").empty());
}

// The operator's upload was cut short and signed as it was: the digest
// matches, the program would not start.
TEST_F(SelfUpdateTest, ACutProgramNeverReplacesTheLauncher) {
    if (program_signature() != "MZ") {
        GTEST_SKIP() << "this system's programs are not PE files";
    }
    // The cut file passes the MD5 but fails the PE completeness check, and nothing is left in the
    // temporary folder.
    const std::string cut = testing::windows_program().substr(0, 4096);
    write_file(dir / "site" / "Brenmoor-Vantor.exe", cut);
    announce(newer(md5_of(cut)));
    state->_set_auto_update(true);

    EXPECT_FALSE(_maybe_self_update(context));

    EXPECT_EQ(details().back(),
              (PortCall{"set_detail",
                        {"self_update_bad_file(Brenmoor-Vantor.exe, is not a complete "
                         "Windows program (section 2 (.rdata) ends at byte 12288, past the "
                         "file's end at byte 4096))",
                         "0"}}));
    EXPECT_TRUE(fs::is_empty(temporary_folder()));
    EXPECT_TRUE(started_scripts.empty());
}

TEST(ProgramProblem, WhereProgramsArePeFilesOnlyACompleteOneMayReplaceTheLauncher) {
    const std::string program = testing::windows_program();
    std::string lfanew_past_end = program;
    // Byte 0x3D is the high byte of the little-endian e_lfanew at 0x3C. The offset becomes 0x7040
    // (28736), far beyond the 12288-byte program.
    lfanew_past_end[0x3D] = 0x70; // e_lfanew 0x7040, beyond the 12 KiB
    struct Case {
        const char* name;
        std::string bytes;
        // program_problem compares the file against this signature and returns nullopt when the
        // file is acceptable, otherwise a reason.
        std::string_view signature;
        std::optional<std::string> problem;
    };
    const std::string_view pe = "MZ";
    const std::string_view elf = "\x7F"
                                 "ELF";
    const Case cases[] = {
        {"complete", program, pe, std::nullopt},
        {"complete, with data after its sections", program + "signature", pe, std::nullopt},
        {"cut at 4 KiB", program.substr(0, 4096), pe,
         "is not a complete Windows program (section 2 (.rdata) ends at byte 12288, past the "
         "file's end at byte 4096)"},
        {"e_lfanew past the end", lfanew_past_end, pe,
         "is not a complete Windows program (its PE header offset 28736 lies past the file's "
         "end at byte 12288)"},
        {"too short", "MZ", pe,
         "is not a complete Windows program (it holds 2 bytes, fewer than a DOS header)"},
        {"a web page", "<html>", pe, "is not a program for this system"},
        {"ELF where programs are ELF", std::string(elf) + "native", elf, std::nullopt},
        {"PE where programs are ELF", program, elf, "is not a program for this system"},
    };
    TempDir temp;
    for (const Case& c : cases) {
        write_file(temp / "download", c.bytes);
        EXPECT_EQ(program_problem(temp / "download", c.signature), c.problem) << c.name;
    }
    // A missing file gets the same answer as a file that is not a program.
    EXPECT_EQ(program_problem(temp / "missing", pe), "is not a program for this system");
}

// --- failures the start-up worker reports ----------------------------------------------

// With trusted keys the update must also be the executable the verified
// release signed. Each forgery below carries an MD5 that matches what is
// served (as a made-to-order MD5 collision would), so only the signed size
// and SHA-256 stand in its way: the running launcher is never replaced.
TEST_F(SelfUpdateTest, WithTrustedKeysOnlyTheSignedExecutableReplacesTheLauncher) {
    const release::SigningKey key = release::SigningKey::generate();
    // Once a key is trusted, the update must be listed in the signed manifest with its exact size
    // and SHA-256, in addition to matching its MD5.
    context.trusted_keys = {key.public_key()};
    state->_set_auto_update(true);
    std::string changed = RELEASE;
    // Flips one bit in the middle byte, which keeps the size but changes the SHA-256.
    changed[RELEASE.size() / 2] ^= 0x01;
    const std::string longer = RELEASE + std::string(256 * 1024, 'x');
    struct Row {
        const char* what;
        std::string served;
        std::optional<Reply> reply; // how the server sends it; the folder by default
        bool listed;
        std::string why;
    };
    const Row rows[] = {
        {"one byte changed", changed, std::nullopt, true, "SHA-256 mismatch from "},
        // Announcing no length and then going silent: only a download that
        // stops reading at the signed size fails before its time-out.
        {"longer than signed", longer,
         Reply::ok(longer).without_length().stall_after_bytes(RELEASE.size() + 128 * 1024), true,
         "Size mismatch from "},
        {"not in the release", RELEASE, std::nullopt, false,
         "Brenmoor-Vantor.exe is not part of the signed release"},
    };
    release::Manifest manifest;
    manifest.serial = 3;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        write_file(dir / "site" / "Brenmoor-Vantor.exe", row.served);
        if (row.reply) {
            server.route("/Brenmoor-Vantor.exe", *row.reply);
        }
        Json update = newer(md5_of(row.served));
        // The built-in site first: it refuses at once, so this server's
        // refusal is the one the player is shown.
        update["urls"] =
            Json::array({std::string(defaults::DEFAULT_BASE_URL) + "/Brenmoor-Vantor.exe"});
        announce(update);
        manifest.files.clear();
        if (row.listed) {
            // describe_bytes(RELEASE) holds the size and digest that the signed manifest binds to
            // the name.
            manifest.files.push_back({"Brenmoor-Vantor.exe", release::describe_bytes(RELEASE)});
        }
        state->set_signed_documents(*state->remote(), hashing::HashList(), manifest);
        port = std::make_shared<FakeUiPort>();
        context.port = port;
        const std::size_t requests = server.request_count("/Brenmoor-Vantor.exe");
        const auto started = std::chrono::steady_clock::now();

        EXPECT_FALSE(_maybe_self_update(context));

        // Each refusal must arrive well before a read time-out would end the download.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 20s) << "read until the time-out";
        EXPECT_TRUE(started_scripts.empty());
        // Every refused download is deleted.
        EXPECT_FALSE(fs::exists(self_update_download(context.self_update)));
        ASSERT_FALSE(details().empty());
        const std::string last = details().back().args[0];
        EXPECT_TRUE(last.starts_with("self_update_skipped(")) << last;
        EXPECT_NE(last.find(row.why), std::string::npos) << last;
        if (!row.listed) {
            // An executable the manifest does not list is refused before any request.
            EXPECT_EQ(server.request_count("/Brenmoor-Vantor.exe"), requests) << "not even fetched";
        }
    }

    // The executable the release signed replaces the launcher.
    server.route("/Brenmoor-Vantor.exe", Reply::ok(RELEASE));
    announce(newer(md5_of(RELEASE)));
    // Once the manifest lists the served bytes, the swap and start go ahead.
    manifest.files = {{"Brenmoor-Vantor.exe", release::describe_bytes(RELEASE)}};
    state->set_signed_documents(*state->remote(), hashing::HashList(), manifest);
    EXPECT_TRUE(_maybe_self_update(context));
    EXPECT_EQ(started_programs.size(), 1u);
    EXPECT_EQ(read_file(current_exe()), RELEASE);
}

TEST_F(SelfUpdateTest, ValuesOfTheWrongTypeThrow) {
    state->_set_auto_update(true);
    const auto newer_with = [&](const char* key, Json value) {
        Json update = newer(md5_of(RELEASE));
        update[key] = std::move(value);
        return update;
    };
    // Each message names the setting's path and the JSON type actually found.
    const std::pair<Json, const char*> announcements[] = {
        {newer_with("version", 2), "launcherUpdate.version must be text, not number"},
        {newer_with("md5", Json::array({1})), "launcherUpdate.md5 must be text, not array"},
        {newer_with("urls", "http://127.0.0.1/x"),
         "launcherUpdate.urls must be a list of addresses, not string"},
        {"2.0.0", "launcherUpdate must be a map, not string"},
    };
    for (const auto& [update, message] : announcements) {
        announce(update);
        try {
            // Any non-throwing return reaches ADD_FAILURE.
            _maybe_self_update(context);
            ADD_FAILURE() << "no failure for " << update.dump();
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(AnnouncedUpdate, EmptyValuesTakeTheirFallbacks) {
    // Empty or null values are passed through merge_over_defaults. The version falls back to "0",
    // the archive to the launcher's name, and md5 and urls stay empty.
    const AnnouncedUpdate none = announced_update(defaults::merge_over_defaults(
        {{"launcherUpdate",
          {{"version", ""}, {"archive", nullptr}, {"md5", ""}, {"urls", nullptr}}}}));
    EXPECT_EQ(none.version, "0");
    EXPECT_EQ(none.archive, "Brenmoor-Vantor.exe");
    EXPECT_EQ(none.md5, "");
    EXPECT_TRUE(none.urls.empty());
}

} // namespace
} // namespace brenmoor::launcher
