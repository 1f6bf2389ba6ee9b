// The start-up worker of a launcher with trusted keys, against loopback
// servers: what a signed release brings into force, and every way a server
// or mirror can fail its checks without the player losing what verified
// before.
#include "launcher/core/release_documents.h"
#include "launcher/core/startup_worker.h"
#include "shared/platform/encoding.h"
#include "tests/support/fake_ui_port.h"
#include "tests/support/http_server.h"
#include "tests/support/signed_site.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using documents::Json;
using testing::FakeUiPort;
using testing::HttpServer;
using testing::read_file;
using testing::SiteRelease;
using testing::TempDir;
using testing::write_file;

const std::vector<std::string> DOCUMENTS = {"launcher.json", "md5.txt"};

// Public: the table rows below spoil the site through the fixture.
class SignedStartupTest : public ::testing::Test {
public:
    SignedStartupTest() {
        server.serve_folder(site);
        context.state = state;
        context.port = port;
        context.limits.document_fetch = 5s;
        context.cache_folder = dir / "cache";
        context.trusted_keys = {key.public_key()};
    }

    // A site at `base` that names itself and carries `name`, signed as
    // release `serial` unless `how` says otherwise.
    void publish(const fs::path& folder, const std::string& base, const std::string& name,
                 const SiteRelease& how) {
        const Json config = {{"serverName", name},
                             {"baseUrl", base},
                             {"mirrors", Json::array({base})},
                             {"branding", {{"logo", "None"}, {"banner", "None"}}},
                             {"files", Json::array()}};
        write_file(folder / "launcher.json", config.dump(2));
        write_file(folder / "md5.txt", "Patch-Z.zip 0123456789abcdef0123456789abcdef 7\n");
        testing::sign_site(folder, key, DOCUMENTS, how);
    }
    void publish(const std::string& name, std::uint64_t serial = 1) {
        publish(site, server.base_url(), name, SiteRelease{.serial = serial});
    }
    // With the keys apart: the list signed by the release key names the
    // online key, and `renewer` renews it until `expires`.
    void publish_renewed(const std::string& name, std::uint64_t serial,
                         const release::SigningKey& renewer, release::Clock::time_point expires) {
        publish(site, server.base_url(), name,
                SiteRelease{.serial = serial, .freshness_keys = named()});
        testing::renew_site(site, renewer, expires);
    }
    release::TrustedKeys named() const { return {online.public_key()}; }

    // One start of the launcher: a fresh state over the same per-user
    // folder, the boot from the cache, then the worker (with no update run
    // unless `run_updates` is given).
    static void no_update_run(const WorkerContext&) {}
    void start(std::function<void(const WorkerContext&)> run_updates = no_update_run) {
        // Where the first start looks, as the built-in addresses would point.
        start_at({{"baseUrl", server.base_url()}, {"mirrors", Json::array()}},
                 std::move(run_updates));
    }
    // A start whose configuration in force names the site and its mirrors
    // as `where` does.
    void start_at(const Json& where,
                  std::function<void(const WorkerContext&)> run_updates = no_update_run) {
        state = std::make_shared<LauncherState>(dir / "appdata" / "settings.json");
        port = std::make_shared<FakeUiPort>();
        context.state = state;
        context.port = port;
        state->set_remote(defaults::merge_over_defaults(where));
        _worker_start(context, boot_from_cache(context),
                      StartupSteps{.run_updates = std::move(run_updates),
                                   .self_update = [](const WorkerContext&) { return false; }});
    }

    std::string server_name() const { return state->remote()->at("serverName"); }

    std::vector<std::string> errors_shown() const {
        std::vector<std::string> texts;
        for (const auto& call : port->calls_of("show_error")) {
            texts.push_back(call.args.at(0));
        }
        return texts;
    }

    static std::string refused(const std::string& why) { return "release_refused(" + why + ")"; }

    fs::path cached_release(const char* name) const { return dir / "cache" / "release" / name; }

    TempDir dir;
    fs::path site = dir / "site";
    HttpServer server;
    release::SigningKey key = release::SigningKey::generate();
    release::SigningKey online = release::SigningKey::generate(); // never built in
    std::shared_ptr<LauncherState> state =
        std::make_shared<LauncherState>(dir / "appdata" / "settings.json");
    std::shared_ptr<FakeUiPort> port = std::make_shared<FakeUiPort>();
    WorkerContext context;
};

TEST_F(SignedStartupTest, AVerifiedReleaseComesIntoForceAndIsCachedWhole) {
    publish("Signed Realm", 7);
    start();

    EXPECT_TRUE(errors_shown().empty());
    EXPECT_EQ(server_name(), "Signed Realm");
    EXPECT_EQ(hashing::lookup_md5(*state->hashes(), "Patch-Z.zip"),
              "0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(state->signed_release());
    EXPECT_EQ(state->signed_release()->serial, 7u);
    for (const char* name : {"release.json", "release.json.sig", "launcher.json", "md5.txt"}) {
        EXPECT_EQ(read_file(cached_release(name)), read_file(site / name)) << name;
    }
    EXPECT_EQ(last_accepted_serial(dir / "cache"), 7u);
    // The cache files of an unsigned launcher are kept up as well.
    EXPECT_EQ(read_file(dir / "cache" / "md5.txt"), read_file(site / "md5.txt"));
    EXPECT_EQ(documents::load_json(dir / "cache" / "launcher.json", Json())["serverName"],
              "Signed Realm");
}

TEST_F(SignedStartupTest, AReleaseSignedApartAndRenewedOnlineIsAcceptedAndCachedWithItsNote) {
    publish_renewed("Two Keys", 8, online, release::Clock::now() + std::chrono::days(2));
    start();

    EXPECT_TRUE(errors_shown().empty());
    EXPECT_EQ(server_name(), "Two Keys");
    ASSERT_TRUE(state->signed_release());
    EXPECT_EQ(state->signed_release()->serial, 8u);
    for (const char* name : {"release.json", "freshness.json", "freshness.json.sig"}) {
        EXPECT_EQ(read_file(cached_release(name)), read_file(site / name)) << name;
    }
    const auto cached = load_cached_release(dir / "cache", context.trusted_keys);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->manifest.serial, 8u);

    // The cached note is checked again at every start, like the list: one
    // that no named key signed leaves no cached release at all.
    const release::SigningKey stranger = release::SigningKey::generate();
    write_file(cached_release("freshness.json.sig"),
               stranger.sign(read_file(cached_release("freshness.json"))));
    EXPECT_FALSE(load_cached_release(dir / "cache", context.trusted_keys));

    // The host renews once more: the same list, a later note, accepted again.
    testing::renew_site(site, online, release::Clock::now() + std::chrono::days(3));
    start();
    EXPECT_TRUE(errors_shown().empty());
    EXPECT_EQ(read_file(cached_release("freshness.json")), read_file(site / "freshness.json"));
}

// One byte changed in a document after signing, a replayed older release,
// an expired one, one signed by another key, one not signed at all: each is
// refused with its reason, and what verified at the first start stays in
// force and in the cache.
TEST_F(SignedStartupTest, EveryFailedCheckKeepsTheReleaseVerifiedBefore) {
    struct Row {
        const char* what;
        std::function<void(SignedStartupTest&)> spoil;
        std::string why;
    };
    const auto change_byte = [](const char* name) {
        return [name](SignedStartupTest& test) {
            test.publish("Second Release", 6);
            std::string bytes = read_file(test.site / name);
            bytes[bytes.size() / 2] ^= 0x20;
            write_file(test.site / name, bytes);
            write_file(test.site / "launcher" / name, bytes);
        };
    };
    // Served in place of the file: `bytes` more after it, or only them.
    const auto serve_more = [](const char* name, std::size_t bytes, bool keep_file) {
        return [=](SignedStartupTest& test) {
            test.publish("Second Release", 6);
            const std::string served =
                (keep_file ? read_file(test.site / name) : "") + std::string(bytes, ' ');
            write_file(test.site / name, served);
            write_file(test.site / "launcher" / name, served);
        };
    };
    const Row rows[] = {
        {"launcher.json changed", change_byte("launcher.json"),
         "launcher.json differs from the signed release"},
        {"launcher.json longer than signed", serve_more("launcher.json", 100000, true),
         "launcher.json differs from the signed release"},
        {"release list beyond any release",
         serve_more("release.json", release::MAX_MANIFEST_BYTES + 1, false),
         "its list of signed files is larger than any release"},
        {"signature beyond any signature",
         serve_more("release.json.sig", release::MAX_SIGNATURE_BYTES + 1, false),
         "its signature is larger than any signature"},
        {"md5.txt changed", change_byte("md5.txt"), "md5.txt differs from the signed release"},
        {"older release replayed", [](SignedStartupTest& test) { test.publish("Old Release", 4); },
         "it offers release 4, older than release 5 that this launcher has already seen"},
        {"expired",
         [](SignedStartupTest& test) {
             test.publish(test.site, test.server.base_url(), "Frozen",
                          SiteRelease{.serial = 6,
                                      .published = release::Clock::now() - std::chrono::days(20),
                                      .lifetime = std::chrono::days(14)});
         },
         "its signature expired on "},
        {"another key",
         [](SignedStartupTest& test) {
             const release::SigningKey stranger = release::SigningKey::generate();
             test.publish("Forged", 6);
             testing::sign_site(test.site, stranger, DOCUMENTS, SiteRelease{.serial = 6});
         },
         "its files are not signed by a key this launcher trusts"},
        {"renewal ran out, the list itself still valid (frozen)",
         [](SignedStartupTest& test) {
             test.publish_renewed("Frozen By The Host", 6, test.online,
                                  release::Clock::now() - std::chrono::hours(1));
         },
         "its signature expired on "},
        {"renewed by a key the list does not name",
         [](SignedStartupTest& test) {
             const release::SigningKey stranger = release::SigningKey::generate();
             test.publish_renewed("Renewed By A Stranger", 6, stranger,
                                  release::Clock::now() + std::chrono::days(1));
         },
         "its freshness note is not signed by a key the release names"},
        {"list signed only by the online key",
         [](SignedStartupTest& test) {
             test.publish_renewed("Signed Online", 6, test.online,
                                  release::Clock::now() + std::chrono::days(1));
             testing::sign_site(test.site, test.online, DOCUMENTS,
                                SiteRelease{.serial = 6, .freshness_keys = test.named()});
             testing::renew_site(test.site, test.online,
                                 release::Clock::now() + std::chrono::days(1));
         },
         "its files are not signed by a key this launcher trusts"},
        {"renewal of other list bytes",
         [](SignedStartupTest& test) {
             test.publish_renewed("Renewed", 6, test.online,
                                  release::Clock::now() + std::chrono::days(1));
             const std::string note = read_file(test.site / "freshness.json");
             const std::string note_signature = read_file(test.site / "freshness.json.sig");
             test.publish(test.site, test.server.base_url(), "Swapped After Renewal",
                          SiteRelease{.serial = 6, .freshness_keys = test.named()});
             write_file(test.site / "freshness.json", note);
             write_file(test.site / "freshness.json.sig", note_signature);
         },
         "its freshness note is for another release than its list of files"},
        {"no renewal published",
         [](SignedStartupTest& test) {
             test.publish(test.site, test.server.base_url(), "Never Renewed",
                          SiteRelease{.serial = 6, .freshness_keys = test.named()});
         },
         std::string(NO_FRESHNESS_MESSAGE)},
        {"no signature",
         [](SignedStartupTest& test) {
             test.publish("Unsigned", 6);
             for (const fs::path& place : {test.site, test.site / "launcher"}) {
                 fs::remove(place / "release.json.sig");
             }
         },
         "the server publishes no signature for its files"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(dir / "cache");
        fs::remove_all(site);
        publish("First Release", 5);
        start();
        ASSERT_EQ(server_name(), "First Release");
        const std::string cached_manifest = read_file(cached_release("release.json"));
        const std::string cached_config = read_file(dir / "cache" / "launcher.json");

        row.spoil(*this);
        start();

        EXPECT_EQ(server_name(), "First Release");
        ASSERT_TRUE(state->signed_release());
        EXPECT_EQ(state->signed_release()->serial, 5u);
        EXPECT_EQ(hashing::lookup_md5(*state->hashes(), "Patch-Z.zip"),
                  "0123456789abcdef0123456789abcdef");
        EXPECT_EQ(read_file(cached_release("release.json")), cached_manifest);
        EXPECT_EQ(read_file(dir / "cache" / "launcher.json"), cached_config);
        const auto errors = errors_shown();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("release_refused(" + row.why), std::string::npos) << errors[0];
    }
}

// The player is told once, in plain words, and PLAY still comes up: the
// update run goes on with the release verified before.
TEST_F(SignedStartupTest, AfterARefusalThePlayerCanStillPlay) {
    write_file(dir / "game" / "Wow.exe", "MZ");
    write_file(
        dir / "appdata" / "settings.json",
        Json{{"wow_exe", platform::path_to_utf8(dir / "game" / "Wow.exe")}, {"auto_update", true}}
            .dump());
    context.game.is_wow_running = [] { return false; };
    context.game.close_wow = [] {};
    publish("First Release", 5);
    start();
    publish("Second Release", 6);
    write_file(site / "md5.txt", read_file(site / "md5.txt") + "\n");

    start(default_startup_steps().run_updates);

    EXPECT_EQ(errors_shown(),
              std::vector<std::string>{refused("md5.txt differs from the signed release")});
    EXPECT_EQ(server_name(), "First Release");
    ASSERT_FALSE(port->calls_of("set_ready").empty());
    EXPECT_EQ(port->calls_of("set_ready").back().args, std::vector<std::string>{"true"});
}

TEST_F(SignedStartupTest, AFirstMirrorServingTamperedDocumentsLosesToAGoodSecond) {
    HttpServer hostile;
    TempDir hostile_site;
    hostile.serve_folder(hostile_site.path());
    // Both mirrors carry the same signed release; the first changed the
    // documents after signing (another realmlist, another mirror list).
    publish("Good Realm", 3);
    const Json good = Json::parse(read_file(site / "launcher.json"));
    Json config = good;
    config["mirrors"] = Json::array({hostile.base_url(), server.base_url()});
    config["baseUrl"] = hostile.base_url();
    write_file(site / "launcher.json", config.dump(2));
    testing::sign_site(site, key, DOCUMENTS, SiteRelease{.serial = 3});
    for (const char* name : {"release.json", "release.json.sig", "md5.txt"}) {
        write_file(hostile_site / name, read_file(site / name));
    }
    Json forged = config;
    forged["serverName"] = "Hostile Realm";
    forged["mirrors"] = Json::array({hostile.base_url()});
    write_file(hostile_site / "launcher.json", forged.dump(2));

    state->set_remote(defaults::merge_over_defaults(config));
    _worker_start(context, false,
                  StartupSteps{.run_updates = [](const WorkerContext&) {},
                               .self_update = [](const WorkerContext&) { return false; }});

    EXPECT_EQ(state->remote()->at("serverName"), "Good Realm");
    EXPECT_EQ(state->remote()->at("mirrors"), config["mirrors"])
        << "the signed list, not the forged";
    EXPECT_TRUE(errors_shown().empty());
    EXPECT_EQ(hostile.request_count("/launcher.json"), 1u);
    EXPECT_EQ(server.request_count("/launcher.json"), 1u);
}

// A first mirror that drips its files a byte a second, sends its headers
// and then nothing, or never answers at all cannot hold a release back: the
// honest second mirror is asked beside it and its release verified, with the
// start's real waits and well inside them.
TEST_F(SignedStartupTest, ASlowFirstMirrorCannotHoldTheReleaseBack) {
    struct Row {
        const char* what;
        std::function<testing::Reply(std::string file)> answer;
    };
    const Row rows[] = {
        {"drips a byte a second",
         [](std::string file) { return testing::Reply::ok(std::move(file)).trickle(1, 1s); }},
        {"headers then silence",
         [](std::string file) { return testing::Reply::ok(std::move(file)).stall_after_bytes(0); }},
        {"never answers", [](std::string) { return testing::Reply::no_answer(); }},
    };
    context.limits = DEFAULT_TIME_LIMITS;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(dir / "cache");
        fs::remove_all(site);
        publish("Honest Release", 9);
        HttpServer slow;
        for (const char* name : {"release.json", "release.json.sig", "launcher.json", "md5.txt"}) {
            for (const std::string folder : {"/", "/launcher/"}) {
                slow.route(folder + name, row.answer(read_file(site / name)));
            }
        }
        const std::size_t asked_before = server.request_count("/release.json");

        const auto started = std::chrono::steady_clock::now();
        start_at({{"baseUrl", slow.base_url()},
                  {"mirrors", Json::array({slow.base_url(), server.base_url()})}});
        const auto took = std::chrono::steady_clock::now() - started;

        EXPECT_LT(took, 30s);
        EXPECT_EQ(slow.request_count("/release.json"), 1u) << "the first mirror is asked first";
        EXPECT_GT(server.request_count("/release.json"), asked_before);
        EXPECT_TRUE(errors_shown().empty());
        EXPECT_EQ(server_name(), "Honest Release");
        ASSERT_TRUE(state->signed_release());
        EXPECT_EQ(state->signed_release()->serial, 9u);
    }
}

TEST_F(SignedStartupTest, ABootTakesItsMirrorsOnlyFromAVerifiedCache) {
    // A forged plain cache points at another server; a launcher that checks
    // signatures never reads it.
    write_file(dir / "cache" / "launcher.json",
               Json{{"serverName", "Forged"}, {"baseUrl", "http://127.0.0.1:9"}}.dump());
    state->set_remote(defaults::default_launcher_config());
    boot_from_cache(context);
    EXPECT_EQ(state->remote()->at("serverName"), "Brenmoor-Vantor");

    publish("Verified", 2);
    start();
    state->set_signed_documents(defaults::default_launcher_config(), {}, std::nullopt);
    boot_from_cache(context);
    EXPECT_EQ(state->remote()->at("serverName"), "Verified");
    EXPECT_EQ(state->remote()->at("baseUrl"), server.base_url());
    // Its manifest too: the pictures it signs are shown from the cache at
    // once, not only once the worker has fetched the release again.
    ASSERT_TRUE(state->signed_release());
    EXPECT_EQ(state->signed_release()->serial, 2u);

    // A cached release no trusted key signed is no release at all.
    context.trusted_keys = {release::SigningKey::generate().public_key()};
    state->set_signed_documents(defaults::default_launcher_config(), {}, std::nullopt);
    boot_from_cache(context);
    EXPECT_EQ(state->remote()->at("serverName"), "Brenmoor-Vantor");
    EXPECT_FALSE(state->signed_release());
    EXPECT_FALSE(load_cached_release(dir / "cache", context.trusted_keys));
}

TEST_F(SignedStartupTest, WithNothingVerifiedEverNothingFromTheServerIsInForce) {
    publish("Unsigned Realm", 1);
    fs::remove(site / "release.json");
    fs::remove(site / "launcher" / "release.json");
    start();
    EXPECT_EQ(server_name(), "Brenmoor-Vantor");
    EXPECT_TRUE(state->hashes()->empty());
    EXPECT_FALSE(state->signed_release());
    EXPECT_EQ(errors_shown(), std::vector<std::string>{refused(std::string(NO_SIGNATURE_MESSAGE))});
    EXPECT_FALSE(fs::exists(dir / "cache" / "launcher.json"));
}

TEST_F(SignedStartupTest, AnUnreachableServerIsNoRefusal) {
    publish("First", 1);
    start();
    // Every address now fails at the connection: nothing to tell the player.
    state->set_remote(defaults::merge_over_defaults(
        {{"baseUrl", "http://127.0.0.1:1"}, {"mirrors", Json::array()}}));
    port = std::make_shared<FakeUiPort>();
    context.port = port;
    _worker_start(context, false,
                  StartupSteps{.run_updates = [](const WorkerContext&) {},
                               .self_update = [](const WorkerContext&) { return false; }});
    EXPECT_TRUE(errors_shown().empty());
    EXPECT_EQ(server_name(), "First") << "the cached release serves";
}

} // namespace
} // namespace brenmoor::launcher
