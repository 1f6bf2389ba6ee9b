// The whole way from the operator's public folder to the player's game
// folder: publish, serve on loopback, start the launcher's workers against a
// game folder, and look at what landed where.
#include "launcher/core/self_update.h"
#include "launcher/core/startup_worker.h"
#include "server/public_folder_server.h"
#include "shared/hashing.h"
#include "shared/platform/encoding.h"
#include "shared/publish/publisher.h"
#include "shared/text.h"
#include "tests/support/fake_ui_port.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using documents::Json;
using platform::path_to_utf8;
using testing::read_file;
using testing::write_file;
using namespace std::chrono_literals;

constexpr const char* REALMLIST = "set realmlist 127.0.0.1";

// The workers of a player whose game at `game` is selected with automatic
// updating on, over the per-user folder `appdata`; the game never runs.
WorkerContext player_context(const fs::path& game, const fs::path& appdata,
                             std::shared_ptr<testing::FakeUiPort> port) {
    write_file(game / "Wow.exe", "MZ");
    write_file(appdata / "settings.json",
               Json{{"wow_exe", path_to_utf8(game / "Wow.exe")}, {"auto_update", true}}.dump());
    WorkerContext context;
    context.state = std::make_shared<LauncherState>(appdata / "settings.json");
    context.port = std::move(port);
    context.game.is_wow_running = [] { return false; };
    context.game.close_wow = [] {};
    context.limits.document_fetch = 10s;
    context.cache_folder = appdata / "cache";
    return context;
}

TEST(EndToEnd, PublishedArchivesLandInTheGameFolderWithEverythingRecorded) {
    testing::TempDir temp;
    const fs::path site = temp / "public";
    const fs::path game = temp / "World of Warcraft";
    const fs::path appdata = temp / "appdata";

    // The operator's side: three archives, published and served.
    testing::write_zip(site / "patch-B.zip", {{"patch-B.MPQ", std::string(4096, 'b')}});
    testing::write_zip(site / "Atlas.zip",
                       {{"Atlas/Atlas.toc", "## Title: Atlas"}, {"Atlas/Atlas.lua", "-- map"}});
    testing::write_zip(site / "Tools.zip", {{"Tools/readme.txt", "tools"}});
    std::mutex log_mutex;
    std::vector<std::string> requests;
    publish_tool::PublicFolderServer server(site, [&](const std::string& line) {
        std::lock_guard lock(log_mutex);
        requests.push_back(line);
    });
    const std::string base = "http://127.0.0.1:" + std::to_string(server.start("127.0.0.1", 0));

    publisher::ServerConfig config = publisher::default_server_config();
    config["publicFolder"] = path_to_utf8(site);
    config["baseUrl"] = base;
    config["mirrors"] = Json::array({base + "/"});
    config["realmlist"] = REALMLIST;
    config["dataKeepFiles"].push_back("patch-B.MPQ");
    config["files"] = Json::array({
        {{"archive", "patch-B.zip"}, {"destination", "Data"}},
        {{"archive", "Atlas.zip"}, {"destination", "Interface\\AddOns"}},
        {{"archive", "Tools.zip"}, {"destination", "Tools"}, {"hashCheck", false}},
    });
    publisher::PublishOptions options;
    options.resource_dir = temp / "no-assets";
    const publisher::PublishResult published = publisher::publish(config, {}, options);

    // The player's side: a game folder with another server's realmlist and a
    // foreign patch, and a launcher that remembers where the site is.
    write_file(game / "Data" / "patch-Z.MPQ", "foreign");
    write_file(game / "Data" / "enUS" / "realmlist.wtf", "set realmlist old.example\r\n");
    fs::create_directories(game / "Data" / "deDE");
    write_file(appdata / "cache" / "launcher.json",
               Json{{"baseUrl", base}, {"mirrors", Json::array({base})}}.dump());

    auto port = std::make_shared<testing::FakeUiPort>();
    WorkerContext context = player_context(game, appdata, port);
    const std::shared_ptr<LauncherState> state = context.state;
    context.self_update.packaged = false;
    context.trusted_keys.clear(); // unsigned; the signed way is tested beside it

    _worker_start(context, boot_from_cache(context));

    // What landed in the game folder.
    EXPECT_EQ(read_file(game / "Data" / "patch-B.MPQ"), std::string(4096, 'b'));
    EXPECT_EQ(read_file(game / "Interface" / "AddOns" / "Atlas" / "Atlas.toc"), "## Title: Atlas");
    EXPECT_EQ(read_file(game / "Tools" / "readme.txt"), "tools");
    EXPECT_FALSE(fs::exists(game / "Data" / "patch-Z.MPQ"));
    EXPECT_EQ(read_file(game / "Data" / "_brenmoor_backup" / "patch-Z.MPQ"), "foreign");
    const std::string line = text::with_platform_line_ends(std::string(REALMLIST) + "\n");
    EXPECT_EQ(read_file(game / "Data" / "enUS" / "realmlist.wtf"), line);
    EXPECT_EQ(read_file(game / "Data" / "deDE" / "realmlist.wtf"), line);
    EXPECT_FALSE(fs::exists(game / "Data" / "enGB"));
    EXPECT_FALSE(fs::exists(game / ".brenmoor_tmp"));

    // What the launcher remembers.
    const Json settings = documents::load_json(appdata / "settings.json", Json::object());
    EXPECT_EQ(settings["installed"],
              (Json{{"patch-B.zip", published.hashes.find("patch-B.zip")->md5},
                    {"Atlas.zip", published.hashes.find("Atlas.zip")->md5},
                    {"Tools.zip", "installed"}}));
    EXPECT_EQ(settings["wow_exe"], path_to_utf8(game / "Wow.exe"));
    EXPECT_EQ(settings["auto_update"], true);
    EXPECT_EQ(read_file(appdata / "cache" / "md5.txt"), published.md5);
    EXPECT_EQ(documents::load_json(appdata / "cache" / "launcher.json", Json())["baseUrl"], base);

    // What the player saw last.
    const auto details = port->calls_of("set_detail");
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(details.back().args, (std::vector<std::string>{"ready", "1"}));
    EXPECT_EQ(port->calls_of("set_ready").back().args, std::vector<std::string>{"true"});
    EXPECT_TRUE(port->calls_of("show_error").empty());
    EXPECT_FALSE(state->busy);

    // The branding thread runs on its own; let it finish before the folders go.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        std::lock_guard lock(log_mutex);
        bool banner_asked = false;
        for (const auto& request : requests) {
            banner_asked = banner_asked || request.find("banner.png") != std::string::npos;
        }
        if (banner_asked) {
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// A hostile first mirror: it serves the operator's genuine signed release
// beside a launcher.json of its own whose launcher update and one archive
// point at its own programs, with an md5.txt giving their MD5s. A launcher
// that checks signatures installs and runs nothing from it and installs the
// operator's files from the second mirror; one without keys falls for it,
// which is what the signature is for.
class HostileMirror : public ::testing::Test {
protected:
    HostileMirror() {
        // The operator's site, published and signed.
        testing::write_zip(site / "Patch-B.zip", {{"patch-B.MPQ", std::string(4096, 'b')}});
        good = std::make_unique<publish_tool::PublicFolderServer>(site);
        good_port = good->start("127.0.0.1", 0);
        key.save_private(temp / "signing-key.pem");
        publisher::ServerConfig config = publisher::default_server_config();
        config["publicFolder"] = path_to_utf8(site);
        config["baseUrl"] = good_url();
        config["mirrors"] = Json::array({hostile.base_url(), good_url()});
        config["realmlist"] = REALMLIST;
        config["dataKeepFiles"].push_back("patch-B.MPQ");
        config["files"] = Json::array({{{"archive", "Patch-B.zip"}, {"destination", "Data"}}});
        config[publisher::SIGNING_KEY_KEY] = path_to_utf8(temp / "signing-key.pem");
        publisher::PublishOptions options;
        options.resource_dir = temp / "no-assets";
        publisher::publish(config, {}, options);
        genuine = documents::Json::parse(testing::read_file(site / "launcher.json"));

        // The hostile mirror: the genuine release, its own documents and programs.
        const std::string evil_program = std::string(program_signature()) + "evil launcher";
        const fs::path evil_zip =
            testing::write_zip(temp / "evil" / "evil.zip", {{"Evil.dll", "MZ evil library"}});
        const std::string evil_archive = testing::read_file(evil_zip);
        for (const char* name : {"/release.json", "/release.json.sig"}) {
            hostile.route(name, testing::Reply::ok(testing::read_file(site / (name + 1))));
        }
        Json forged = genuine;
        forged["launcherUpdate"] = {
            {"version", "9.9.9"},
            {"archive", "Brenmoor-Vantor.exe"},
            {"md5", hashing::md5_file(write_temp("evil.exe", evil_program))},
            {"urls", Json::array({hostile.url("/evil.exe")})}};
        forged["files"] = Json::array({{{"archive", "Patch-B.zip"},
                                        {"destination", "Bin"},
                                        {"urls", Json::array({hostile.url("/evil.zip")})}}});
        hostile.route("/launcher.json", testing::Reply::ok(forged.dump(2)));
        hostile.route("/md5.txt",
                      testing::Reply::ok("Patch-B.zip  " + hashing::md5_file(evil_zip) + "\n"));
        hostile.route("/evil.exe", testing::Reply::ok(evil_program));
        hostile.route("/evil.zip", testing::Reply::ok(evil_archive));
        hostile.route("/Patch-B.zip", testing::Reply::ok(evil_archive));

        // The player: a game folder, automatic updating on, a packaged launcher.
        context = player_context(game, appdata, port);
        state = context.state;
        context.self_update = SelfUpdateHost{
            .packaged = true,
            .own_version = "1.0.0",
            .current_exe = temp / "installed" / "brenmoor-launcher",
            .temporary_folder = [this] { return temp / "tmp"; },
            .start_script = [this](const fs::path&,
                                   const ScriptEnvironment&) { ++scripts_started; },
            .start_program = [this](const fs::path&) { ++programs_started; },
        };
        fs::create_directories(temp / "tmp");
        write_file(context.self_update.current_exe, "the running launcher");
        // As a cache would point it: the site's mirror list, hostile first.
        state->set_remote(defaults::merge_over_defaults(
            {{"baseUrl", good_url()}, {"mirrors", Json::array({hostile.base_url(), good_url()})}}));
    }

    std::string good_url() const { return "http://127.0.0.1:" + std::to_string(good_port); }

    fs::path write_temp(const std::string& name, const std::string& bytes) {
        write_file(temp / "evil" / name, bytes);
        return temp / "evil" / name;
    }

    testing::TempDir temp;
    fs::path site = temp / "public";
    fs::path game = temp / "World of Warcraft";
    fs::path appdata = temp / "appdata";
    std::unique_ptr<publish_tool::PublicFolderServer> good;
    int good_port = 0;
    testing::HttpServer hostile;
    release::SigningKey key = release::SigningKey::generate();
    Json genuine;
    std::shared_ptr<LauncherState> state;
    std::shared_ptr<testing::FakeUiPort> port = std::make_shared<testing::FakeUiPort>();
    WorkerContext context;
    int scripts_started = 0;
    int programs_started = 0;
};

TEST_F(HostileMirror, ALauncherThatChecksSignaturesInstallsAndRunsNothingFromIt) {
    context.trusted_keys = {key.public_key()};
    _worker_start(context, boot_from_cache(context));

    EXPECT_EQ(hostile.request_count("/evil.exe"), 0u);
    EXPECT_EQ(hostile.request_count("/evil.zip"), 0u);
    EXPECT_EQ(scripts_started, 0);
    EXPECT_EQ(programs_started, 0);
    EXPECT_EQ(read_file(context.self_update.current_exe), "the running launcher");
    EXPECT_FALSE(fs::exists(self_update_download(context.self_update)));
    EXPECT_FALSE(fs::exists(game / "Bin"));
    // The operator's archive, from the second mirror: the first one's copy
    // was refused for its digest.
    EXPECT_EQ(read_file(game / "Data" / "patch-B.MPQ"), std::string(4096, 'b'));
    EXPECT_EQ(hostile.request_count("/Patch-B.zip"), 1u);
    EXPECT_EQ(*state->remote(), defaults::merge_over_defaults(genuine));
    EXPECT_EQ(port->calls_of("set_ready").back().args, std::vector<std::string>{"true"});
    EXPECT_TRUE(port->calls_of("show_error").empty());
}

TEST_F(HostileMirror, ALauncherWithoutKeysFallsForIt) {
    context.trusted_keys.clear();
    _worker_start(context, boot_from_cache(context));

    EXPECT_EQ(read_file(game / "Bin" / "Evil.dll"), "MZ evil library");
    EXPECT_EQ(hostile.request_count("/evil.exe"), 1u);
    EXPECT_EQ(read_file(context.self_update.current_exe),
              std::string(program_signature()) + "evil launcher");
    EXPECT_EQ(programs_started, 1);
}

} // namespace
} // namespace brenmoor::launcher
