// The window with its background work switched on: the start-up check finds
// the server, runs the update and enables PLAY, as a player sees it.
#include "shared/text.h"
#include "tests/launcher/gui/launcher_fixture.h"
#include "tests/support/http_server.h"

#include <QLabel>
#include <QPushButton>

namespace brenmoor::testing {
namespace {

using documents::Json;

TEST_F(LauncherWindowTest, StartUpCheckAppliesTheServerAndEnablesPlay) {
    HttpServer server;
    TempDir site;
    server.serve_folder(site.path());
    // The server publishes nothing to install and names its realmlist.
    write_file(site / "launcher.json", Json{{"serverName", "Test Realm"},
                                            {"baseUrl", server.base_url()},
                                            {"realmlist", "set realmlist 127.0.0.1"},
                                            {"files", Json::array()},
                                            {"branding", {{"logo", "None"}, {"banner", "None"}}}}
                                           .dump());
    write_file(site / "md5.txt", "# nothing published\n");
    // An earlier start left the site's address in the cache.
    write_file(settings_path().parent_path() / "cache" / "launcher.json",
               Json{{"baseUrl", server.base_url()}}.dump());
    select_game();
    write_file(settings_path(),
               Json{{"wow_exe", game_exe().string()}, {"auto_update", true}}.dump());
    background_work = true;

    launcher::LauncherApp& app = open_window();

    EXPECT_TRUE(process_events_until([&] { return app.dock->play_btn->isEnabled(); }, 30000))
        << "PLAY never enabled";
    EXPECT_EQ(app.findChild<QLabel*>(QStringLiteral("detail_var"))->text(),
              QStringLiteral("Ready to play. Patches and addons already match the server."));
    EXPECT_EQ(read_file(game_exe().parent_path() / "Data" / "enUS" / "realmlist.wtf"),
              text::with_platform_line_ends("set realmlist 127.0.0.1\n"));
    EXPECT_FALSE(_state->busy);
    _app->close(); // stops the realm monitor
}

} // namespace
} // namespace brenmoor::testing
