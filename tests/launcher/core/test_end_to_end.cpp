// The whole way from the operator's public folder to the player's game
// folder: publish, serve on loopback, start the launcher's workers against a
// game folder, and look at what landed where.
#include "launcher/core/startup_worker.h"
#include "server/public_folder_server.h"
#include "shared/hashing.h"
#include "shared/net/net.h"
#include "shared/platform/encoding.h"
#include "shared/publish/publisher.h"
#include "shared/text.h"
#include "tests/support/fake_ui_port.h"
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

TEST(EndToEnd, PublishedArchivesLandInTheGameFolderWithEverythingRecorded) {
    const net::GlobalInit curl; // before the server's and the workers' threads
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
    write_file(game / "Wow.exe", "MZ");
    write_file(game / "Data" / "patch-Z.MPQ", "foreign");
    write_file(game / "Data" / "enUS" / "realmlist.wtf", "set realmlist old.example\r\n");
    fs::create_directories(game / "Data" / "deDE");
    write_file(appdata / "cache" / "launcher.json",
               Json{{"baseUrl", base}, {"mirrors", Json::array({base})}}.dump());
    write_file(appdata / "settings.json",
               Json{{"wow_exe", path_to_utf8(game / "Wow.exe")}, {"auto_update", true}}.dump());

    auto state = std::make_shared<LauncherState>(appdata / "settings.json");
    auto port = std::make_shared<testing::FakeUiPort>();
    WorkerContext context;
    context.state = state;
    context.port = port;
    context.game.is_wow_running = [] { return false; };
    context.game.close_wow = [] {};
    context.limits.document_fetch = 10s;
    context.cache_folder = appdata / "cache";
    context.self_update.packaged = false;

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
    EXPECT_EQ(details.back().args, (std::vector<std::string>{"Ready to play.", "1"}));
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

} // namespace
} // namespace brenmoor::launcher
