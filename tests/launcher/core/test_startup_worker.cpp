#include "launcher/core/branding_cache.h"
#include "launcher/core/pictures.h"
#include "launcher/core/startup_worker.h"
#include "shared/platform/encoding.h"
#include "tests/support/fake_ui_port.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using documents::Json;
using testing::FakeUiPort;
using testing::HttpServer;
using testing::PortCall;
using testing::read_file;
using testing::Reply;
using testing::TempDir;
using testing::write_file;
using namespace std::chrono_literals;

// Two hash lists name the same file with different digests, so a test can tell whether the site's
// copy or the cached copy was put in force.
const std::string SITE_MD5 = "Patch-Z.zip 0123456789abcdef0123456789abcdef\n";
const std::string CACHED_MD5 = "Patch-Z.zip fedcba9876543210fedcba9876543210\n";

// Builds the record the fake port keeps for a set_detail call: a text key and its progress
// argument, both compared as strings.
PortCall detail(std::string text, std::string progress) {
    return {"set_detail", {std::move(text), std::move(progress)}};
}
PortCall status(std::string line, std::string state) {
    return {"set_status", {std::move(line), std::move(state)}};
}
// Expected calls shared by the tests; each is compared by method name and exact argument strings.
const PortCall SYNC{"sync_action_buttons", {}};
const PortCall BRANDING{"apply_branding", {}};
const PortCall FETCHING = detail("fetching_config", "none");
const PortCall CHECKING = detail("checking_game_files", "0");
// Differs from CHECKING only in its progress argument, so it is the only thing that marks the
// start of the update run in a sequence.
const PortCall RUNNING = detail("checking_game_files", "0.05");
const PortCall FAILED = detail("startup_failed", "0");

// What the player sees, in order: posts and branding images are left out
// (the branding thread runs on its own schedule).
std::vector<PortCall> screen(const FakeUiPort& port) {
    // Keeps the recorded order, so a test can assert the exact sequence of screen changes.
    std::vector<PortCall> shown;
    for (const PortCall& call : port.calls()) {
        // show_error is dropped as well, which is why tests check errors separately through
        // calls_of("show_error").
        if (call.method != "post" && call.method != "show_branding_image" &&
            call.method != "show_error") {
            shown.push_back(call);
        }
    }
    return shown;
}

// The address of a port nothing listens on any more: fetches fail at once.
std::string closed_address() {
    // gone is destroyed when the function returns, so the returned address outlives its listener
    // and any fetch from it is refused.
    const HttpServer gone;
    return gone.base_url();
}

std::optional<std::string> published_md5(const LauncherState& state) {
    // Dereferences hashes() without a check, so it may only be called once the worker or boot has
    // put a hash list in place.
    return hashing::lookup_md5(*state.hashes(), "Patch-Z.zip");
}

class StartupWorkerTest : public ::testing::Test {
protected:
    // Every test serves site() from here on, so files written there later are served without new
    // routes. The shared state and port go into context, so the worker and the test observe the
    // same objects.
    StartupWorkerTest() {
        server.serve_folder(site());
        context.state = state;
        context.port = port;
        context.limits.document_fetch = 5s;
        // Both the unsigned cache files and the pictures folder used by the signed tests live
        // under this folder.
        context.cache_folder = dir / "cache";
        // Unsigned, as a build without trusted keys: today's behaviour, unchanged.
        context.trusted_keys.clear();
    }

    fs::path site() const { return dir / "site"; }
    fs::path cached(const char* name) const { return dir / "cache" / name; }

    // A configuration served from `base` with no mirrors and no branding
    // images, so nothing but the documents is fetched.
    static Json config_at(const std::string& base, const Json& extra = Json::object()) {
        // extra is deep-merged over this base, so a test can replace one key, such as the logo,
        // and keep the rest.
        const Json config = {{"baseUrl", base},
                             {"mirrors", Json::array()},
                             {"branding", {{"logo", "None"}, {"banner", "None"}}}};
        return documents::deep_merge(config, extra);
    }

    void publish(const Json& config, const std::string& md5 = SITE_MD5) {
        // Both documents are written on every publish because the worker fetches each of them
        // separately.
        write_file(site() / "launcher.json", config.dump(2));
        write_file(site() / "md5.txt", md5);
    }

    // The launcher starts out pointed at `base`, as a cached configuration
    // would point it.
    void start_at(const std::string& base, const Json& extra = Json::object()) {
        // Merging over the defaults fills the keys a test leaves out. This is why realmlist can
        // later be compared with the default configuration.
        state->set_remote(defaults::merge_over_defaults(config_at(base, extra)));
    }

    void select_game() {
        // The file only needs to exist with some content; its UTF-8 path stored as wow_exe is what
        // counts as a chosen game.
        const fs::path exe = dir / "game" / "Wow.exe";
        write_file(exe, "MZ");
        state->settings.update(
            [&](Json& settings) { settings["wow_exe"] = platform::path_to_utf8(exe); });
    }

    // Stand-ins for the update run and the self-update check. The run clears
    // `busy` at its end, as the real one does.
    StartupSteps fake_steps() {
        // run_updates records busy and ready as it starts, before it can throw, so tests can check
        // what the worker set before handing over. On run_failure it throws before clearing busy,
        // which leaves the release of busy on failure to the worker. self_update always reports no
        // update, or throws through the hook if one is set.
        return StartupSteps{
            .run_updates =
                [this](const WorkerContext&) {
                    ++runs;
                    busy_in_run = state->busy.load();
                    ready_in_run = state->ready.load();
                    if (run_failure) {
                        throw std::runtime_error(run_failure);
                    }
                    state->busy = false;
                },
            .self_update =
                [this](const WorkerContext&) {
                    ++self_update_checks;
                    if (self_update_failure) {
                        self_update_failure();
                    }
                    return false;
                },
        };
    }

    void run_worker(bool boot_holds_busy = false) {
        // Tests read counters and screen calls as soon as this returns, so the whole startup path
        // completes on the calling thread. Only the branding download continues on its own thread,
        // which the first test waits for.
        _worker_start(context, boot_holds_busy, fake_steps());
    }

    // Members initialize in declaration order: dir must exist before state builds its settings
    // path and before server serves its folder.
    TempDir dir;
    HttpServer server;
    std::shared_ptr<LauncherState> state =
        std::make_shared<LauncherState>(dir / "appdata" / "settings.json");
    std::shared_ptr<FakeUiPort> port = std::make_shared<FakeUiPort>();
    WorkerContext context;

    // runs and self_update_checks are never reset by the fixture between loop rounds; tests that
    // loop reset runs themselves.
    std::atomic<int> runs{0};
    std::atomic<int> self_update_checks{0};
    // The starting values are the opposite of what the tests expect, so a run that never records
    // anything cannot pass the busy_in_run and ready_in_run checks by accident.
    std::atomic<bool> busy_in_run{false};
    std::atomic<bool> ready_in_run{true};
    const char* run_failure = nullptr;
    std::function<void()> self_update_failure;
};

// --- with a server ------------------------------------------------------------

TEST_F(StartupWorkerTest, FetchesCachesAndRunsTheUpdateWithAGame) {
    // With a game chosen, the worker claims busy and announces the check before fetching. It then
    // applies the fetched branding and reports the run. The test sets ready to true, but the run
    // sees it cleared.
    select_game();
    start_at(server.base_url());
    // A PNG signature padded to 3008 bytes, large enough to pass the checks that CacheBrandingTest
    // exercises.
    write_file(site() / "art" / "logo.png", "\x89PNG\r\n\x1a\n" + std::string(3000, 'p'));
    // "Æ" shows that the cached copy escapes what is not ASCII.
    publish(config_at(server.base_url(), {{"serverName", "Brenmoor \xC3\x86rin"},
                                          {"branding", {{"logo", server.url("/art/logo.png")}}}}));
    // Set true here so that ready_in_run being false proves the worker cleared it before the run.
    state->ready = true;

    run_worker();

    EXPECT_EQ(screen(*port), (std::vector{SYNC, CHECKING, FETCHING, BRANDING, RUNNING}));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(busy_in_run);
    EXPECT_FALSE(ready_in_run);
    EXPECT_EQ(self_update_checks, 1);
    EXPECT_TRUE(port->calls_of("show_error").empty());

    // The fetched serverName is in force, while realmlist, which the site omits, comes from the
    // defaults merged underneath.
    EXPECT_EQ(state->remote()->at("serverName"), "Brenmoor \xC3\x86rin");
    EXPECT_EQ(state->remote()->at("realmlist"), defaults::default_launcher_config()["realmlist"]);
    EXPECT_EQ(published_md5(*state), "0123456789abcdef0123456789abcdef");
    const std::string cached_config = read_file(cached("launcher.json"));
    EXPECT_NE(cached_config.find("\"Brenmoor \\u00c6rin\""), std::string::npos) << cached_config;
    // The cache reloads to exactly the state's remote, so it holds the merged configuration rather
    // than the raw body.
    EXPECT_EQ(documents::load_json(cached("launcher.json"), Json::object()), *state->remote());
    EXPECT_EQ(read_file(cached("md5.txt")), SITE_MD5);

    // The branding thread the worker started caches and shows the logo.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Polls every 2 ms for up to 10 seconds. On timeout the loop ends and the comparison below
    // fails instead of hanging the test.
    while (port->calls_of("show_branding_image").empty() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    const std::string logo = read_file(site() / "art" / "logo.png");
    // The fake port identifies a shown picture by the SHA-256 hex of its bytes, so this proves the
    // exact logo bytes were passed.
    EXPECT_EQ(
        port->calls_of("show_branding_image"),
        (std::vector<PortCall>{{"show_branding_image", {"logo", release::sha256_hex(logo)}}}));
    EXPECT_EQ(read_file(cached("logo.png")), logo);
}

// Without a game, no run starts: each status line becomes select_exe or waiting, the prompt asks
// for the game and SYNC comes last. busy is never claimed, ready is cleared and the self-update
// check still runs once.
TEST_F(StartupWorkerTest, WithoutAGameTheWorkerAsksForOneAndStillChecksItsOwnUpdate) {
    start_at(server.base_url());
    publish(config_at(server.base_url(), {{"serverName", "Fetched"}}));
    state->ready = true;

    run_worker();

    EXPECT_EQ(
        screen(*port),
        (std::vector{FETCHING, BRANDING, status("game", "select_exe"), status("patches", "waiting"),
                     status("addons", "waiting"), status("client", "select_exe"),
                     status("realmlist", "waiting"), detail("select_exe_to_continue", "0"), SYNC}));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(self_update_checks, 1);
    EXPECT_FALSE(state->busy);
    EXPECT_FALSE(state->ready);
    EXPECT_EQ(state->remote()->at("serverName"), "Fetched");
}

TEST_F(StartupWorkerTest, BaseTriedFirstAndAMirrorsTrailingSlashNotDoubled) {
    // A server with no routes, so every request to it fails and the worker must move on to the
    // mirror.
    const HttpServer base; // answers 404 to everything
    const std::string mirror = server.base_url() + "/";
    start_at(base.base_url(), {{"mirrors", Json::array({mirror})}});
    publish(config_at(base.base_url(),
                      {{"mirrors", Json::array({mirror})}, {"serverName", "From mirror"}}));

    run_worker();

    // Each document is tried once at the base root and once under /launcher before the mirror is
    // asked.
    for (const char* path :
         {"/launcher.json", "/launcher/launcher.json", "/md5.txt", "/launcher/md5.txt"}) {
        EXPECT_EQ(base.request_count(path), 1u) << path;
    }
    for (const char* path : {"/launcher.json", "/md5.txt"}) {
        EXPECT_EQ(server.request_count(path), 1u) << path;
        // last_target equal to the plain path shows the mirror's trailing slash was not doubled
        // into "//launcher.json".
        EXPECT_EQ(server.last_target(path), path);
    }
    EXPECT_EQ(state->remote()->at("serverName"), "From mirror");
    EXPECT_EQ(published_md5(*state), "0123456789abcdef0123456789abcdef");
}

TEST_F(StartupWorkerTest, AnEmptyConfigurationBodyCountsAsNoAnswer) {
    start_at(server.base_url(), {{"serverName", "Before"}});
    publish(config_at(server.base_url(), {{"serverName", "Never"}}));
    // An explicit route overrides the folder for this path only: 200 with an empty body, while
    // md5.txt is still served from disk.
    server.route("/launcher.json", Reply::ok("", "application/json"));

    run_worker();

    // The empty body leaves the earlier configuration in force and writes no cache file, and it is
    // not reported as an error either.
    EXPECT_EQ(state->remote()->at("serverName"), "Before");
    EXPECT_FALSE(fs::exists(cached("launcher.json")));
    // The hash list is a document of its own and still arrives.
    EXPECT_EQ(published_md5(*state), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(screen(*port).back(), SYNC);
    EXPECT_TRUE(port->calls_of("show_error").empty());
}

TEST_F(StartupWorkerTest, TopLevelsThatAreNoObject) {
    struct Case {
        const char* body;
        bool built_in; // false: the earlier configuration stays and nothing is cached
    };
    // Per this table, a body parsing to null, false, 0, "" or [] gives the built-in defaults,
    // which are also cached. Any other non-object value, or a body that does not parse, keeps the
    // earlier configuration and caches nothing.
    const Case cases[] = {
        {"[1, 2]", false}, {"\"text\"", false}, {"5", false}, {"true", false}, {"{oops", false},
        {"null", true},    {"false", true},     {"0", true},  {"\"\"", true},  {"[]", true},
    };
    for (const Case& c : cases) {
        start_at(server.base_url(), {{"serverName", "Before"}});
        // Removed each round so a file cached by an earlier case cannot satisfy or spoil this
        // case's checks.
        fs::remove(cached("launcher.json"));
        write_file(site() / "launcher.json", c.body);
        write_file(site() / "md5.txt", SITE_MD5);

        run_worker();

        if (c.built_in) {
            EXPECT_EQ(*state->remote(), defaults::default_launcher_config()) << c.body;
            EXPECT_EQ(documents::load_json(cached("launcher.json"), Json::object()),
                      defaults::default_launcher_config())
                << c.body;
        } else {
            EXPECT_EQ(state->remote()->at("serverName"), "Before") << c.body;
            EXPECT_FALSE(fs::exists(cached("launcher.json"))) << c.body;
        }
    }
    EXPECT_TRUE(port->calls_of("show_error").empty());
}

// --- offline ------------------------------------------------------------------

TEST_F(StartupWorkerTest, OfflineTheCachedDocumentsServe) {
    // A game is chosen and the address refuses connections, so only the cached documents can
    // supply the configuration and hashes.
    select_game();
    const std::string offline = closed_address();
    const std::string cached_config =
        documents::format_json(config_at(offline, {{"serverName", "Cached Realm"}}));
    write_file(cached("launcher.json"), cached_config);
    write_file(cached("md5.txt"), CACHED_MD5);

    // Boot applies the cached configuration and claims busy because a game is set. It returns true
    // so the worker knows busy is already held for it.
    const bool boot_holds_busy = boot_from_cache(context);
    EXPECT_TRUE(boot_holds_busy);
    EXPECT_TRUE(state->busy);
    EXPECT_EQ(state->remote()->at("serverName"), "Cached Realm");
    EXPECT_EQ(screen(*port), (std::vector{SYNC, CHECKING, BRANDING}));

    run_worker(boot_holds_busy);

    // Boot's three calls are followed by the worker's full sequence; FETCHING and BRANDING appear
    // although the fetch itself failed.
    EXPECT_EQ(screen(*port),
              (std::vector{SYNC, CHECKING, BRANDING, SYNC, CHECKING, FETCHING, BRANDING, RUNNING}));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(busy_in_run);
    EXPECT_EQ(self_update_checks, 1);
    EXPECT_EQ(state->remote()->at("serverName"), "Cached Realm");
    // The hash list in force is the cached one, since the site could not be reached.
    EXPECT_EQ(published_md5(*state), "fedcba9876543210fedcba9876543210");
    // A failed fetch leaves both cache files byte for byte as they were.
    EXPECT_EQ(read_file(cached("launcher.json")), cached_config);
    EXPECT_EQ(read_file(cached("md5.txt")), CACHED_MD5);
}

TEST_F(StartupWorkerTest, BootPutsAUsableCacheInForceAndIgnoresTheRest) {
    struct Case {
        const char* name;
        std::optional<std::string> cache; // nothing: no cached file
        bool applied;
    };
    // Only a readable JSON object is applied. A missing file, broken JSON, a list or bytes that
    // are not valid UTF-8 each leave the earlier configuration.
    const Case cases[] = {
        {"no cache", std::nullopt, false},
        {"not JSON", "{\"serverName\": ", false},
        {"a list", "[1]", false},
        {"not UTF-8", "{\"serverName\": \"\xFF\"}", false},
        {"a map", "{\"serverName\": \"Cached\"}", true},
    };
    for (const Case& c : cases) {
        state->set_remote(defaults::merge_over_defaults({{"serverName", "Before"}}));
        fs::remove(cached("launcher.json"));
        if (c.cache) {
            write_file(cached("launcher.json"), *c.cache);
        }
        // Each case gets a fresh port, also placed in context, so screen sees only that case's
        // calls.
        FakeUiPort& fresh_port = *(port = std::make_shared<FakeUiPort>());
        context.port = port;

        // No game is selected, so boot never claims busy and returns false even when it applies
        // the cache.
        EXPECT_FALSE(boot_from_cache(context)) << c.name; // no game: nothing claimed

        EXPECT_EQ(state->remote()->at("serverName"), c.applied ? "Cached" : "Before") << c.name;
        // Applying a cached configuration shows on screen only as BRANDING, and an ignored cache
        // shows nothing.
        EXPECT_EQ(screen(fresh_port), c.applied ? std::vector{BRANDING} : std::vector<PortCall>{})
            << c.name;
        EXPECT_FALSE(state->busy) << c.name;
    }
}

TEST_F(StartupWorkerTest, BootLeavesARunningUpdateAlone) {
    select_game();
    // busy is already held when boot starts, as if another action had begun a run.
    ASSERT_TRUE(state->claim_busy()); // Change was quicker

    // Boot must return false here, or the worker would assume it owns a busy flag that another run
    // holds.
    EXPECT_FALSE(boot_from_cache(context));

    EXPECT_TRUE(state->busy);
    EXPECT_TRUE(screen(*port).empty());
}

// --- a game chosen while the documents are fetched ------------------------------

TEST_F(StartupWorkerTest, AGameChosenDuringTheFetchIsCheckedUnlessChangeRunsAlready) {
    // Rounds share the fixture, so wow_exe, busy, runs and the port are reset by hand.
    // self_update_checks is not reset, hence the > 0 check below.
    for (const bool change_started_a_run : {false, true}) {
        const std::string name = change_started_a_run ? "Change runs" : "no run yet";
        state->settings.update([](Json& settings) { settings["wow_exe"] = ""; });
        state->busy = false;
        runs = 0;
        port = std::make_shared<FakeUiPort>();
        context.port = port;
        start_at(server.base_url());
        publish(config_at(server.base_url()));
        // The player picks the game while launcher.json is on its way.
        server.route("/launcher.json", [&](const httplib::Request&, httplib::Response& response) {
            select_game();
            if (change_started_a_run) {
                state->claim_busy();
            }
            response.set_content(read_file(site() / "launcher.json"), "application/json");
        });

        run_worker();

        EXPECT_EQ(self_update_checks > 0, true) << name;
        if (change_started_a_run) {
            EXPECT_EQ(runs, 0) << name;
            EXPECT_TRUE(state->busy) << name << ": the run Change started still holds it";
            // When another run holds busy, the worker neither starts a run nor announces a check,
            // and busy stays held.
            EXPECT_EQ(screen(*port), (std::vector{FETCHING, BRANDING})) << name;
        } else {
            EXPECT_EQ(runs, 1) << name;
            EXPECT_TRUE(busy_in_run) << name;
            // Otherwise the worker notices the game only after the fetch, then syncs the buttons,
            // claims busy and runs.
            EXPECT_EQ(screen(*port), (std::vector{FETCHING, BRANDING, SYNC, RUNNING})) << name;
        }
    }
}

// --- failures -------------------------------------------------------------------

struct ScriptWouldNotStart : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every case points at a closed address. A failure must end in exactly one show_error whose text
// starts with startup_failed( and holds the exception's kind, message and the step where it arose.
TEST_F(StartupWorkerTest, FailuresEndInTheReportWithKindMessageAndPlace) {
    struct Case {
        const char* name;
        bool game;
        const char* run_failure;
        bool self_update_fails;
        bool cached_md5_unreadable;
        std::vector<PortCall> shown;
        std::vector<std::string> report_holds;
    };
    const Case cases[] = {
        {"unreadable cached hash list",
         false,
         nullptr,
         false,
         true,
         {FETCHING, SYNC, FAILED},
         {"(std::system_error, ", ", reading_cached_hashes)"}},
        {"the update run throws",
         true,
         "the update run is not built yet",
         false,
         false,
         {SYNC, CHECKING, FETCHING, BRANDING, RUNNING, SYNC, FAILED},
         {"(std::runtime_error, the update run is not built yet, checking_game_files)"}},
        {"the hand-over script cannot start",
         true,
         nullptr,
         true,
         false,
         {SYNC, CHECKING, FETCHING, BRANDING, RUNNING, SYNC, FAILED},
         {"ScriptWouldNotStart, sh is missing, checking_launcher_update)"}},
    };
    for (const Case& c : cases) {
        state->settings.update([](Json& settings) { settings["wow_exe"] = ""; });
        if (c.game) {
            select_game();
        }
        state->busy = false;
        state->ready = true;
        port = std::make_shared<FakeUiPort>();
        context.port = port;
        run_failure = c.run_failure;
        self_update_failure = nullptr;
        if (c.self_update_fails) {
            self_update_failure = [] { throw ScriptWouldNotStart("sh is missing"); };
        }
        // remove_all, because the previous case may have left a directory at this path.
        fs::remove_all(cached("md5.txt"));
        if (c.cached_md5_unreadable) {
            // A directory where the file should be, so reading the cached hash list throws
            // std::system_error.
            fs::create_directories(cached("md5.txt")); // exists, but no file to read
        }
        start_at(closed_address());

        run_worker();

        EXPECT_EQ(screen(*port), c.shown) << c.name;
        const auto errors = port->calls_of("show_error");
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_TRUE(errors[0].args[0].starts_with("startup_failed(")) << c.name;
        for (const std::string& part : c.report_holds) {
            EXPECT_NE(errors[0].args[0].find(part), std::string::npos)
                << c.name << ": " << errors[0].args[0];
        }
        EXPECT_FALSE(state->busy) << c.name;
        // The failure path leaves `ready` alone; only a game check resets it.
        EXPECT_EQ(state->ready.load(), !c.game) << c.name;
    }
}

// --- branding images --------------------------------------------------------------

class CacheBrandingTest : public StartupWorkerTest {
protected:
    // Pads the PNG signature with fill up to size bytes. Equal sizes with different fills give
    // different bytes, and a size under eight would cut into the signature.
    static std::string png(std::size_t size, char fill = 'p') {
        std::string bytes = "\x89PNG\r\n\x1a\n";
        bytes.resize(size, fill);
        return bytes;
    }

    void brand(const Json& branding) {
        state->set_remote(
            defaults::merge_over_defaults(config_at(server.base_url(), {{"branding", branding}})));
    }

    std::vector<PortCall> shown_images() const { return port->calls_of("show_branding_image"); }

    // Built the same way the fake port records a shown picture, by the SHA-256 hex of its bytes.
    static PortCall shown(const char* which, const std::string& bytes) {
        return {"show_branding_image", {which, release::sha256_hex(bytes)}};
    }
};

// The logo's address carries spaces around it and must still be fetched. The banner's path returns
// 404, so banner.jpg is found by its file name at the site root, and it is a JPEG.
TEST_F(CacheBrandingTest, DownloadsFromTheAddressThenTheMirrorsAndShowsBoth) {
    write_file(site() / "art" / "logo.png", png(3000));
    const std::string banner = "\xFF\xD8\xFF" + std::string(5000, 'j');
    write_file(site() / "banner.jpg", banner);
    // The logo at its own address; the banner's address is gone, so its file
    // name is found under the mirror.
    brand({{"logo", " " + server.url("/art/logo.png") + " "},
           {"banner", server.url("/gone/banner.jpg")}});

    _cache_branding(context);

    EXPECT_EQ(shown_images(), (std::vector{shown("logo", png(3000)), shown("banner", banner)}));
    EXPECT_EQ(read_file(cached("logo.png")), png(3000));
    // The cache name follows the slot, not the source, so a JPEG banner is stored as banner.png.
    EXPECT_EQ(read_file(cached("banner.png")), banner);
}

TEST_F(CacheBrandingTest, ACachedImageFromTheSizeFloorOnIsNeverFetchedAgain) {
    write_file(site() / "logo.png", png(4000));
    brand({{"logo", server.url("/logo.png")}, {"banner", "None"}});

    // A cached file exactly at MIN_BRANDING_IMAGE_BYTES is accepted as it is: no request is made
    // and it is shown.
    write_file(cached("logo.png"), png(MIN_BRANDING_IMAGE_BYTES));
    _cache_branding(context);
    EXPECT_EQ(server.request_count("/logo.png"), 0u);
    EXPECT_EQ(shown_images(), std::vector{shown("logo", png(MIN_BRANDING_IMAGE_BYTES))});

    // One byte under the floor, the cached file is ignored, fetched once and replaced by the
    // server's copy.
    write_file(cached("logo.png"), png(MIN_BRANDING_IMAGE_BYTES - 1));
    _cache_branding(context);
    EXPECT_EQ(server.request_count("/logo.png"), 1u);
    EXPECT_EQ(read_file(cached("logo.png")), png(4000));
}

TEST_F(CacheBrandingTest, PlaceholdersSmallBodiesAndNonImages) {
    write_file(site() / "small.png", png(MIN_BRANDING_IMAGE_BYTES - 1));
    write_file(site() / "page.png", "<html>" + std::string(3000, ' ') + "</html>");
    write_file(site() / "old.gif", "GIF89a" + std::string(3000, 'g'));
    // "None", ".", "/" and blanks all count as no picture: nothing is fetched or shown.
    for (const char* placeholder : {"None", ".", "/", "  "}) {
        brand({{"logo", placeholder}, {"banner", placeholder}});
        _cache_branding(context);
    }
    EXPECT_TRUE(shown_images().empty());

    // Too small, or not a PNG or JPEG: not kept, so the next start fetches again.
    for (const char* path : {"/page.png", "/old.gif"}) {
        brand({{"logo", server.url("/small.png")}, {"banner", server.url(path)}});
        _cache_branding(context);
        EXPECT_EQ(server.request_count(path), 1u) << path;
    }
    EXPECT_EQ(server.request_count("/small.png"), 2u);
    EXPECT_FALSE(fs::exists(cached("logo.png")));
    EXPECT_FALSE(fs::exists(cached("banner.png")));
    EXPECT_TRUE(shown_images().empty());

    // A missing image is no failure anyone hears of.
    brand({{"logo", server.url("/missing.png")}, {"banner", "None"}});
    _cache_branding(context);
    EXPECT_TRUE(port->calls_of("show_error").empty());
}

// A cached banner the window cannot show (damaged, or a picture beyond its
// limits) would otherwise stand in for the server's at every start.
TEST_F(CacheBrandingTest, ACachedPictureTheWindowRefusesIsDroppedAndFetchedAgain) {
    const std::string refused = png(5000);
    write_file(site() / "banner.png", png(6000));
    brand({{"logo", "None"}, {"banner", server.url("/banner.png")}});
    write_file(cached("banner.png"), refused);
    // The fake window rejects exactly the refused bytes and accepts everything else.
    port->script_image_check([&](const std::string& bytes) { return bytes != refused; });

    _cache_branding(context);

    EXPECT_EQ(server.request_count("/banner.png"), 1u);
    EXPECT_EQ(read_file(cached("banner.png")), png(6000));
    // The refused cached picture is still offered to the window first. After the refusal it is
    // dropped, fetched again and the new one is shown.
    EXPECT_EQ(shown_images(), (std::vector{shown("banner", refused), shown("banner", png(6000))}));

    // One the server itself sends is not kept either.
    write_file(site() / "banner.png", refused);
    fs::remove(cached("banner.png"));
    _cache_branding(context);
    EXPECT_FALSE(fs::exists(cached("banner.png")));
}

// Without trusted keys, a picture on a host that is neither the site nor a
// mirror comes only over HTTPS and never into the cache.
TEST_F(CacheBrandingTest, APictureOnAnotherHostIsNotFetchedOverPlainHttp) {
    // A server that is neither the site nor a mirror; on plain HTTP it must receive no request at
    // all.
    HttpServer elsewhere;
    elsewhere.route("/logo.png", Reply::ok(png(3000), "image/png"));
    brand({{"logo", elsewhere.url("/logo.png")}, {"banner", "None"}});

    _cache_branding(context);

    EXPECT_EQ(elsewhere.request_count("/logo.png"), 0u);
    EXPECT_TRUE(shown_images().empty());
    EXPECT_FALSE(fs::exists(cached("logo.png")));
}

// With trusted keys, the logo and banner the release lists are taken only
// with their signed bytes, and cached under their digest.
class SignedBrandingTest : public CacheBrandingTest {
protected:
    // The generated key only switches branding into signed mode; the tests hand the manifest to
    // the state directly, so nothing is signed with it.
    SignedBrandingTest() { context.trusted_keys = {release::SigningKey::generate().public_key()}; }

    // The site's logo and banner as published, and a release listing them
    // with the given bytes (what the operator signed).
    void sign(const std::string& logo, const std::string& banner,
              const Json& branding = Json::object()) {
        // The manifest maps each picture's path under launcher/ to a description of the bytes it
        // must have.
        release::Manifest manifest;
        manifest.files = {{"launcher/logo.png", release::describe_bytes(logo)},
                          {"launcher/banner.png", release::describe_bytes(banner)}};
        const Json published = {{"logo", server.url("/launcher/logo.png")},
                                {"banner", server.url("/launcher/banner.png")}};
        const Json config = config_at(server.base_url(),
                                      {{"branding", documents::deep_merge(published, branding)}});
        state->set_signed_documents(defaults::merge_over_defaults(config), {}, manifest);
    }

    fs::path digest_file(const std::string& bytes) const {
        // A signed picture's cache path is derived from its description, so different bytes under
        // one name get different files.
        return signed_picture_file(context.cache_folder, release::describe_bytes(bytes));
    }

    std::vector<std::string> cached_pictures() const {
        std::vector<std::string> names;
        // The error_code keeps a missing pictures folder from throwing; the loop then yields an
        // empty list.
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(dir / "cache" / "pictures", missing)) {
            names.push_back(platform::path_to_utf8(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SignedBrandingTest, OnlyTheSignedBytesAreShownAndCachedUnderTheirDigest) {
    const std::string logo = png(3000, 'l');
    const std::string banner = png(4000, 'b');
    write_file(site() / "launcher" / "logo.png", logo);
    // Same size as the signed banner but different bytes, so the banner is refused while the logo
    // is accepted.
    write_file(site() / "launcher" / "banner.png", png(4000, 'X')); // swapped by a mirror
    sign(logo, banner);

    _cache_branding(context);

    EXPECT_EQ(shown_images(), std::vector{shown("logo", logo)});
    EXPECT_EQ(read_file(digest_file(logo)), logo);
    // One file, named by the logo's SHA-256 hex; the refused banner leaves nothing behind.
    EXPECT_EQ(cached_pictures(), std::vector{release::sha256_hex(logo)});
    // Signed mode does not write the slot-named files that unsigned mode uses.
    EXPECT_FALSE(fs::exists(cached("logo.png")));
    EXPECT_FALSE(fs::exists(cached("banner.png")));

    // The next start shows the cached logo without asking; the banner is
    // still refused until the site serves the signed one.
    _cache_branding(context);
    // Still one request: the second pass served the logo from its digest file.
    EXPECT_EQ(server.request_count("/launcher/logo.png"), 1u);
    EXPECT_EQ(shown_images(), (std::vector{shown("logo", logo), shown("logo", logo)}));
    write_file(site() / "launcher" / "banner.png", banner);
    _cache_branding(context);
    EXPECT_EQ(shown_images().back(), shown("banner", banner));
}

// Signing new bytes changes the digest, so the old cached file no longer satisfies the manifest
// and the logo is fetched again.
TEST_F(SignedBrandingTest, ARepublishedPictureIsFetchedAgainThoughAnOldOneIsCached) {
    const std::string old_logo = png(3000, 'o');
    const std::string new_logo = png(3500, 'n');
    write_file(site() / "launcher" / "logo.png", old_logo);
    sign(old_logo, "no banner");
    _cache_branding(context);
    ASSERT_TRUE(fs::exists(digest_file(old_logo)));

    write_file(site() / "launcher" / "logo.png", new_logo);
    sign(new_logo, "no banner");
    _cache_branding(context);

    EXPECT_EQ(server.request_count("/launcher/logo.png"), 2u);
    EXPECT_EQ(shown_images(), (std::vector{shown("logo", old_logo), shown("logo", new_logo)}));
    EXPECT_EQ(read_file(digest_file(new_logo)), new_logo);

    // A cache file that no longer holds what its name says is not shown.
    write_file(digest_file(new_logo), old_logo);
    _cache_branding(context);
    EXPECT_EQ(server.request_count("/launcher/logo.png"), 3u);
    EXPECT_EQ(read_file(digest_file(new_logo)), new_logo);
}

TEST_F(SignedBrandingTest, ALongerBodyIsCutAtTheSignedSizeAndRefused) {
    const std::string logo = png(3000, 'l');
    // The signed bytes followed by 1 MiB of extra data; reading stops at the signed size and the
    // body is still refused.
    write_file(site() / "launcher" / "logo.png", logo + std::string(1 << 20, 'x'));
    sign(logo, "no banner");

    _cache_branding(context);

    EXPECT_TRUE(shown_images().empty());
    EXPECT_TRUE(cached_pictures().empty());
}

TEST_F(SignedBrandingTest, APictureTheReleaseDoesNotListComesOnlyOverHttps) {
    write_file(site() / "art" / "banner.png", png(3000));
    const Json branding = {{"logo", "None"}, {"banner", server.url("/art/banner.png")}};
    for (const bool release_verified : {true, false}) {
        // The banner's address is not among the manifest's launcher/ paths; the bytes given to
        // sign do not matter for it.
        sign("logo", "banner", branding);
        if (!release_verified) {
            // The second round keeps the configuration but clears the manifest, as when no release
            // was verified.
            state->set_signed_documents(*state->remote(), {}, std::nullopt);
        }
        _cache_branding(context);
    }
    // Neither round fetches the unlisted picture over plain HTTP.
    EXPECT_EQ(server.request_count("/art/banner.png"), 0u);
    EXPECT_TRUE(shown_images().empty());
    EXPECT_TRUE(cached_pictures().empty());
}

TEST(BrandingImageCheck, PngAndJpegOnly) {
    // Only the full PNG signature or a JPEG start passes. A PNG signature cut to four bytes and an
    // empty string both fail.
    const std::pair<std::string, bool> files[] = {
        {"\x89PNG\r\n\x1a\n rest", true},
        {std::string("\xFF\xD8\xFF\xE0", 4), true},
        {"GIF89a...", false},
        {"BM......", false},
        {std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), false},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"/>", false},
        {std::string("\x00\x00\x01\x00\x01\x00", 6), false}, // ICO
        {"II*\x00", false},                                  // TIFF
        {"\x89PNG", false},
        {"<!DOCTYPE html>", false},
        {"", false},
    };
    for (const auto& [bytes, image] : files) {
        // The raw bytes are printed on failure, so a mismatch names its own input.
        EXPECT_EQ(looks_like_image(bytes), image) << bytes;
    }
}

} // namespace
} // namespace brenmoor::launcher
