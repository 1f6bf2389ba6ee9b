/*
 * Drives the launcher window through the fixture's open_window and reads its widgets back by
 * object name. The tests cover layout sizes, initial texts, the status and detail lines, the realm
 * chip, the PLAY and repair enable rules, settings writes, link opening, the play path and
 * branding. Most tests call the window's underscore methods on the UI thread and assert at once.
 * Tests that go through the window's queue or a background update run poll with
 * process_events_until instead. PlayTest adds ready_window, which selects a game and marks the
 * window ready so that each play case starts with PLAY enabled.
 */
#include "launcher_fixture.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

namespace brenmoor::testing {
namespace {

using launcher::LauncherApp;
using launcher::RealmChip;
using launcher::StatusLine;
using launcher::StatusState;

// Looks a label up by object name and returns a placeholder holding that name when there is none,
// so an absent label fails an EXPECT_EQ with a readable message instead of dereferencing null.
QString label_text(LauncherApp& app, const char* name) {
    auto* label = app.findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Prefix that every realm chip text in these tests starts with, followed by two spaces and the
// state's words.
const QString CIRCLE = QString::fromUtf8("\xE2\x97\x8F");

TEST_F(LauncherWindowTest, HeroTakesWhatTheFrameLeavesAtDefaultAndMinimumSize) {
    LauncherApp& app = open_window();
    EXPECT_EQ(app.size(), QSize(1280, 800));
    // The hero gets the full width and the window height less 208 px at both sizes (800 - 208 =
    // 592, 700 - 208 = 492), so only the hero absorbs the resize while nav and dock keep 58 and
    // 148.
    EXPECT_EQ(app.hero->size(), QSize(1280, 592));
    // Resizing to minimumSize and settling confirms that the minimum is 1100 x 700 and that layout
    // has rerun before the sizes are read.
    app.resize(app.minimumSize());
    settle();
    EXPECT_EQ(app.size(), QSize(1100, 700));
    EXPECT_EQ(app.hero->size(), QSize(1100, 492));
    EXPECT_EQ(app.nav->height(), 58);
    EXPECT_EQ(app.dock->height(), 148);
}

// The progress row is 18 px high and stands 12 px above the dock's bottom
// edge, so the bar sits 5 px into it; the left column and PLAY share what is
// left under the 1-px separator.
TEST_F(LauncherWindowTest, DockProgressRowAndTheRowAboveIt) {
    LauncherApp& app = open_window();
    auto* progress = app.dock->findChild<QProgressBar*>("progress");
    ASSERT_NE(progress, nullptr);
    // Worked: y = 148 - 12 - 18 + 5 = 123 in dock coordinates, x = 24 and width 1280 - 48 = 1232,
    // so there are 24 px margins on both sides and the bar is 8 px high.
    EXPECT_EQ(progress->geometry(), QRect(24, 148 - 12 - 18 + 5, 1280 - 48, 8));
    auto* grid = qobject_cast<QGridLayout*>(app.dock->layout());
    ASSERT_NE(grid, nullptr);
    // Row 1 of the dock grid holds the left column (column 0) and PLAY (column 1); both get 148 -
    // 1 - 18 - 12 = 117 px, which is the dock height less the separator, the progress row and its
    // bottom gap.
    EXPECT_EQ(grid->cellRect(1, 0).height(), 148 - 1 - 18 - 12);
    EXPECT_EQ(grid->cellRect(1, 1).height(), 148 - 1 - 18 - 12);
}

TEST_F(LauncherWindowTest, InitialTextsWithoutAGame) {
    LauncherApp& app = open_window();
    // With no settings file the window shows built-in defaults: the name, the connecting chip, the
    // launcher version, every status line at Checking and a prompt to select Wow.exe; PLAY and
    // repair start disabled and auto-update unchecked.
    EXPECT_EQ(label_text(app, "name_label"), "BRENMOOR VANTOR");
    EXPECT_EQ(label_text(app, "status_chip"), CIRCLE + "  Connecting...");
    EXPECT_EQ(label_text(app, "version_label"),
              QStringLiteral("v") + defaults::LAUNCHER_VERSION.data());
    EXPECT_EQ(label_text(app, "status_patches"), "Patches: Checking");
    EXPECT_EQ(label_text(app, "status_addons"), "Addons: Checking");
    EXPECT_EQ(label_text(app, "status_client"), "Wow.exe: Checking");
    EXPECT_EQ(label_text(app, "status_realmlist"), "Realmlist: Checking");
    EXPECT_EQ(label_text(app, "detail_var"), "Checking for updates...");
    EXPECT_EQ(label_text(app, "path_var"), "Select Wow.exe to continue");
    EXPECT_EQ(label_text(app, "tagline_label"), "Begin Your Epic Adventure");
    EXPECT_EQ(label_text(app, "realm_label"),
              QString::fromUtf8(defaults::DEFAULT_REALMLIST.data()));
    EXPECT_FALSE(app.dock->play_btn->isEnabled());
    EXPECT_FALSE(app.dock->repair_btn->isEnabled());
    EXPECT_FALSE(app.dock->auto_update_var->isChecked());
}

// The title is the plain name only while the window checks signatures: a
// launcher built without keys must not pass for one to give to players.
TEST_F(LauncherWindowTest, TitleSaysWhenTheLauncherChecksNoSignatures) {
    // Each row sets the fixture's trusted_keys and then opens a fresh window, so the title follows
    // the keys that window was opened with; one or two keys give the plain title, and an empty key
    // set adds the unsigned suffix.
    const struct {
        release::TrustedKeys keys;
        const char* title;
    } rows[] = {
        {release::TrustedKeys{release::PublicKey{}}, "Brenmoor-Vantor"},
        {release::TrustedKeys{release::PublicKey{}, release::PublicKey{{1}}}, "Brenmoor-Vantor"},
        {release::TrustedKeys{}, "Brenmoor-Vantor (unsigned build)"},
    };
    for (const auto& row : rows) {
        trusted_keys = row.keys;
        // The streamed key count names the failing row.
        EXPECT_EQ(open_window().windowTitle(), row.title) << row.keys.size() << " key(s)";
    }
}

TEST_F(LauncherWindowTest, InitialTextsWithASelectedGame) {
    // A selected game plus a saved settings file with auto_update true moves the detail line to
    // checking game files and puts the executable on the path line; repair becomes available, but
    // PLAY still waits for ready.
    select_game();
    write_file(settings_path(),
               documents::Json{{"wow_exe", game_exe().string()}, {"auto_update", true}}.dump());
    LauncherApp& app = open_window();
    EXPECT_EQ(label_text(app, "detail_var"), "Checking game files...");
    EXPECT_EQ(label_text(app, "path_var"), QString::fromStdString(game_exe().string()));
    EXPECT_FALSE(app.dock->play_btn->isEnabled());
    EXPECT_TRUE(app.dock->repair_btn->isEnabled());
    EXPECT_TRUE(app.dock->auto_update_var->isChecked());
}

TEST_F(LauncherWindowTest, SetStatusShowsChipLinesStoresGameIgnoresUnknownKeys) {
    LauncherApp& app = open_window();
    // A pending count of 2 renders as "2 pending", and the line's style sheet carries the WARN
    // colour as converted by ui::qss.
    app._set_status({StatusLine::patches, StatusState::pending, 2, {}});
    EXPECT_EQ(label_text(app, "status_patches"), "Patches: 2 pending");
    EXPECT_TRUE(app.findChild<QLabel*>("status_patches")->styleSheet().contains(ui::qss(ui::WARN)));

    // The game line has no label of its own: its text is stored in status_vars with a null chip.
    app._set_status({StatusLine::game, StatusState::game_folder, 0, "World of Warcraft"});
    EXPECT_EQ(app.dock->status_vars.at("game").text, "World of Warcraft");
    EXPECT_EQ(app.dock->status_vars.at("game").chip, nullptr);

    // The snapshot proves the next two calls add no entry: "news" is not a known key and "Patches"
    // differs only in case, so the key lookup is case-sensitive and both calls are dropped without
    // touching any label.
    const auto before = app.dock->status_vars;
    app.dock->_set_status("news", "anything", ui::ERR);
    app.dock->_set_status("Patches", "anything", ui::ERR);
    EXPECT_EQ(app.dock->status_vars.size(), before.size());
    EXPECT_EQ(label_text(app, "status_patches"), "Patches: 2 pending");
    for (const char* name : {"status_addons", "status_client", "status_realmlist"}) {
        EXPECT_TRUE(label_text(app, name).endsWith(": Checking")) << name;
    }
}

TEST_F(LauncherWindowTest, SetDetailClampsProgressAndKeepsItWhenAbsent) {
    LauncherApp& app = open_window();
    // Fractions are clamped to 0..1: 0.5 stays, 1.7 becomes 1.0 and -0.2 becomes 0.0; a call with
    // text only changes the label and keeps the bar at its last value.
    app._set_detail("half", 0.5);
    EXPECT_DOUBLE_EQ(app.dock->progress_fraction(), 0.5);
    app._set_detail("over", 1.7);
    EXPECT_DOUBLE_EQ(app.dock->progress_fraction(), 1.0);
    app._set_detail("text only");
    EXPECT_DOUBLE_EQ(app.dock->progress_fraction(), 1.0);
    EXPECT_EQ(label_text(app, "detail_var"), "text only");
    app._set_detail("under", -0.2);
    EXPECT_DOUBLE_EQ(app.dock->progress_fraction(), 0.0);
}

TEST_F(LauncherWindowTest, TransferRateShowsBesideTheDetailLineAndGoes) {
    LauncherApp& app = open_window();
    auto* rate = app.findChild<QLabel*>("transfer_rate");
    ASSERT_NE(rate, nullptr);
    // The rate label starts hidden and is shown only while it has text.
    EXPECT_FALSE(rate->isVisible());

    app._set_detail("Patch-J.zip  from host  1.0 MB / 2.0 MB", 0.5);
    app._set_transfer_rate(QString::fromUtf8("1.0 MB/s \xC2\xB7 5 s left"));
    EXPECT_TRUE(rate->isVisible());
    EXPECT_EQ(rate->text(), QString::fromUtf8("1.0 MB/s \xC2\xB7 5 s left"));
    // Its own label: the detail text and the bar are left as they were.
    EXPECT_EQ(label_text(app, "detail_var"), "Patch-J.zip  from host  1.0 MB / 2.0 MB");
    EXPECT_DOUBLE_EQ(app.dock->progress_fraction(), 0.5);
    auto* detail = app.findChild<QLabel*>("detail_var");
    // The same top edge in window coordinates and a larger x put the rate on the detail line's
    // row, to its right.
    EXPECT_EQ(rate->mapTo(&app, QPoint(0, 0)).y(), detail->mapTo(&app, QPoint(0, 0)).y());
    EXPECT_GT(rate->mapTo(&app, QPoint(0, 0)).x(), detail->mapTo(&app, QPoint(0, 0)).x());

    // An empty string hides the label again.
    app._set_transfer_rate({});
    EXPECT_FALSE(rate->isVisible());
}

TEST_F(LauncherWindowTest, RealmChipStylesAndLabels) {
    LauncherApp& app = open_window();
    auto* chip = app.findChild<QLabel*>("status_chip");
    EXPECT_EQ(chip->text(), CIRCLE + "  Connecting...");
    // Each realm state maps to a text, a fill colour and a palette border colour, and the chip
    // keeps a 14 px radius in every state.
    struct Case {
        RealmChip state;
        QString text;
        const char* fill;
        std::string_view border;
    };
    const Case cases[] = {
        {RealmChip::online, CIRCLE + "  Realm is online", "#10261A", ui::OK},
        {RealmChip::offline, CIRCLE + "  Realm is offline", "#2A1612", ui::ERR},
        {RealmChip::restarting, CIRCLE + "  Server is restarting", "#2A2210", ui::WARN},
        {RealmChip::checking, CIRCLE + "  Checking realm...", "#1C1A12", ui::WARN},
    };
    for (const auto& c : cases) {
        app._set_realm_chip(c.state);
        EXPECT_EQ(chip->text(), c.text) << c.fill;
        EXPECT_TRUE(chip->styleSheet().contains(QString::fromLatin1(c.fill))) << c.fill;
        EXPECT_TRUE(
            chip->styleSheet().contains(QStringLiteral("1px solid %1").arg(ui::qss(c.border))))
            << c.fill;
        EXPECT_TRUE(chip->styleSheet().contains("border-radius: 14px")) << c.fill;
    }
    // The chip's size is checked after the last state has been applied, so its text change left
    // the 186 x 28 box as it was.
    EXPECT_EQ(chip->size(), QSize(186, 28));
}

TEST_F(LauncherWindowTest, PlayAndRepairFollowTheStateTable) {
    select_game();
    LauncherApp& app = open_window();
    struct Case {
        bool busy;
        bool ready;
        bool play;
        bool repair;
    };
    // Rules as tabulated: PLAY needs not busy and ready; repair needs not busy and a selected
    // game, whatever ready is; busy disables both.
    const Case cases[] = {
        {false, false, false, true},
        {true, false, false, false},
        {false, true, true, true},
    };
    for (const auto& c : cases) {
        // busy is set before _set_ready so that the enable state read next reflects both inputs.
        _state->busy = c.busy;
        app._set_ready(c.ready);
        EXPECT_EQ(app.dock->play_btn->isEnabled(), c.play) << c.busy << c.ready;
        EXPECT_EQ(app.dock->repair_btn->isEnabled(), c.repair) << c.busy << c.ready;
    }
    // A deleted executable counts as not selected.
    std::filesystem::remove(game_exe());
    // _sync_action_buttons looks at the file on disk: with the executable gone, both buttons go
    // off even though the last row left ready true.
    app._sync_action_buttons();
    EXPECT_FALSE(app.dock->play_btn->isEnabled());
    EXPECT_FALSE(app.dock->repair_btn->isEnabled());
    // Nothing else is ever disabled.
    EXPECT_TRUE(app.dock->change_btn->isEnabled());
    EXPECT_TRUE(app.dock->auto_update_var->isEnabled());
    EXPECT_TRUE(app.nav->register_btn->isEnabled());
}

TEST_F(LauncherWindowTest, CheckBoxRewritesSettingsAtOnceKeepingOtherKeys) {
    // The settings file holds keys the window does not manage; each checkbox click must rewrite
    // the file at once and keep them.
    write_file(settings_path(),
               R"({"wow_exe": "", "installed": {"a.zip": "installed"}, "own": 1})");
    LauncherApp& app = open_window();
    app.dock->auto_update_var->click();
    auto saved = documents::load_json(settings_path(), documents::Json());
    EXPECT_EQ(saved.at("auto_update"), true);
    EXPECT_EQ(saved.at("own"), 1);
    EXPECT_EQ(saved.at("installed").at("a.zip"), "installed");
    app.dock->auto_update_var->click();
    saved = documents::load_json(settings_path(), documents::Json());
    EXPECT_EQ(saved.at("auto_update"), false);
}

TEST_F(LauncherWindowTest, AutoUpdateFromAWorkerIsSavedAndMirroredWithoutSavingTwice) {
    LauncherApp& app = open_window();
    app._set_auto_update(true); // as a review dialog's answer does
    // The file is written before the call returns, but the checkbox changes only when the queued
    // task runs on the event loop, which the next lines wait for up to 2000 ms.
    EXPECT_EQ(documents::load_json(settings_path(), documents::Json()).at("auto_update"), true);
    EXPECT_FALSE(app.dock->auto_update_var->isChecked()); // mirrored through the queue
    process_events_until([&] { return app.dock->auto_update_var->isChecked(); }, 2000);
    EXPECT_TRUE(app.dock->auto_update_var->isChecked());
}

TEST_F(LauncherWindowTest, LinksOpenWebAddressesOnly) {
    LauncherApp& app = open_window();
    documents::Json config = defaults::default_launcher_config();
    // The expected list shows the link rules: an empty store link falls back to baseUrl, a local
    // file path is not opened, an upper-case HTTPS scheme is accepted, and Register opens
    // /register under the built-in DEFAULT_BASE_URL rather than the remote baseUrl.
    config["baseUrl"] = "https://site.test";
    config["links"]["store"] = "";
    config["links"]["donate"] = "C:\\Games\\donate.txt";
    config["links"]["vote"] = "HTTPS://vote.test/x";
    _state->set_remote(config);

    app.findChild<QPushButton*>("link_store")->click();
    app.findChild<QPushButton*>("link_donate")->click();
    app.findChild<QPushButton*>("link_vote")->click();
    app.nav->register_btn->click();
    EXPECT_EQ(opened_urls,
              (std::vector<std::string>{"https://site.test", "HTTPS://vote.test/x",
                                        std::string(defaults::DEFAULT_BASE_URL) + "/register"}));
}

class PlayTest : public LauncherWindowTest {
protected:
    // Selects a game, opens the window and marks it ready, which by the table above is the state
    // in which PLAY is enabled.
    LauncherApp& ready_window() {
        select_game();
        LauncherApp& app = open_window();
        app._set_ready(true);
        return app;
    }
};

TEST_F(PlayTest, StartsTheGameAndSaysSo) {
    LauncherApp& app = ready_window();
    // A click launches the selected executable once, shows the launching text with a full bar, and
    // leaves PLAY enabled.
    app.dock->play_btn->click();
    EXPECT_EQ(launched, std::vector<std::filesystem::path>{game_exe()});
    EXPECT_EQ(label_text(app, "detail_var"), "Launching World of Warcraft...");
    EXPECT_DOUBLE_EQ(app.dock->progress_fraction(), 1.0);
    EXPECT_TRUE(app.dock->play_btn->isEnabled()); // stays enabled after a launch
}

TEST_F(PlayTest, GameAlreadyRunningIsReportedAndNothingStarts) {
    LauncherApp& app = ready_window();
    // The running check wins: the ModalAnswerer answers the box with Ok and no launch is recorded.
    game_running = true;
    std::vector<SeenBox> seen;
    ModalAnswerer answerer(click_box_button(seen, QMessageBox::Ok));
    app._play();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].caption, "Brenmoor-Vantor");
    EXPECT_EQ(seen[0].text, "Wow.exe is already running.");
    EXPECT_TRUE(launched.empty());
}

// A process listing that never answers costs PLAY a bounded wait; the game
// then counts as not running and starts.
TEST_F(PlayTest, AListingThatNeverAnswersDoesNotFreezeTheWindow) {
    // process_listing blocks on a future that stays unfulfilled until the end of the test;
    // process_check caps how long _play waits for it, here 100 ms.
    auto never = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = never->get_future().share();
    process_listing = [released] {
        released.wait();
        return true;
    };
    process_check = std::chrono::milliseconds(100);
    LauncherApp& app = ready_window();
    app._play(); // without the bound this never returns
    EXPECT_EQ(launched, std::vector<std::filesystem::path>{game_exe()});
    EXPECT_EQ(label_text(app, "detail_var"), "Launching World of Warcraft...");
    never->set_value(); // lets the abandoned listing end
}

TEST_F(PlayTest, FailureToStartIsShownAndChangesNothing) {
    LauncherApp& app = ready_window();
    // A launch error is shown verbatim in a box; the detail line stays at the checking text and
    // ready remains true.
    launch_error = "Wow.exe not found: /games/Wow.exe";
    std::vector<SeenBox> seen;
    ModalAnswerer answerer(click_box_button(seen, QMessageBox::Ok));
    app._play();
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].text, "Wow.exe not found: /games/Wow.exe");
    EXPECT_EQ(label_text(app, "detail_var"), "Checking game files...");
    EXPECT_TRUE(_state->ready.load());
}

TEST_F(PlayTest, DeletedExecutableOpensThePickerInstead) {
    LauncherApp& app = ready_window();
    // With the executable deleted after ready, _play opens the picker once instead of launching.
    std::filesystem::remove(game_exe());
    app._play();
    EXPECT_EQ(picker_opened, 1);
    EXPECT_TRUE(launched.empty());
}

TEST_F(PlayTest, DoesNothingWhileBusyOrNotReady) {
    LauncherApp& app = ready_window();
    // Busy alone and not-ready alone each make _play a no-op that neither launches nor opens the
    // picker.
    _state->busy = true;
    app._play();
    _state->busy = false;
    _state->ready = false;
    app._play();
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(picker_opened, 0);
}

TEST_F(LauncherWindowTest, ChangeAsksBeforeTakingAFileNotNamedWowExe) {
    LauncherApp& app = open_window();
    // A server that publishes nothing, and no review: the run only writes
    // the realmlist into the temporary game folder.
    _state->set_remote(defaults::merge_over_defaults({{"files", documents::Json::array()}}));
    _state->_set_auto_update(true);
    picked_file = _dir / "World of Warcraft" / "WowClassic.exe";
    write_file(*picked_file, "MZ");

    std::vector<SeenBox> seen;
    {
        // Answering No leaves wow_exe empty; the scope ends this answerer before the second pick,
        // so each pick gets its own button.
        ModalAnswerer answerer(click_box_button(seen, QMessageBox::No));
        app._pick_wow();
    }
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].caption, "Brenmoor-Vantor");
    EXPECT_EQ(seen[0].text, "That file is not Wow.exe. Use it anyway?");
    EXPECT_EQ(_state->settings.wow_exe(), "");

    {
        ModalAnswerer answerer(click_box_button(seen, QMessageBox::Yes));
        // Yes stores the chosen path and starts an update run for it; the test then waits up to 20
        // s for busy to clear while the path line shows the file.
        app._pick_wow();
    }
    EXPECT_EQ(_state->settings.wow_exe(), picked_file->string());
    // The update run started for the new game and ends on its own.
    const QString shown = QString::fromStdString(picked_file->string());
    EXPECT_TRUE(process_events_until(
        [&] { return !_state->busy && label_text(app, "path_var") == shown; }, 20000));
    EXPECT_EQ(label_text(app, "path_var"), shown);
}

TEST_F(LauncherWindowTest, ClosingSavesTheSettingsAndStopsTheRealmMonitor) {
    LauncherApp& app = open_window();
    // The change lives in memory only: no settings file exists until close writes it, and closing
    // also sets the realm monitor's stop flag.
    _state->settings.update([](documents::Json& doc) { doc["installed"]["x.zip"] = "present"; });
    EXPECT_FALSE(std::filesystem::exists(settings_path()));
    app.close();
    EXPECT_FALSE(app.isVisible());
    EXPECT_TRUE(_state->_realm_stop.is_set());
    const auto saved = documents::load_json(settings_path(), documents::Json());
    EXPECT_EQ(saved.at("installed").at("x.zip"), "present");
}

TEST_F(LauncherWindowTest, BrandingOfTheConfigurationInForce) {
    LauncherApp& app = open_window();
    documents::Json config = defaults::default_launcher_config();
    // An empty serverName gives the upper-cased built-in name on the nav; the tagline, realmlist
    // and accent come from the config, and applying branding resets the chip to checking.
    config["serverName"] = "";
    config["realmlist"] = "set realmlist 127.0.0.1";
    config["branding"]["tagline"] = "Winter Is Near";
    config["branding"]["accentColor"] = "#3366CC";
    _state->set_remote(config);
    app._apply_remote_branding();
    EXPECT_EQ(label_text(app, "name_label"), "BRENMOOR-VANTOR");
    EXPECT_EQ(label_text(app, "tagline_label"), "Winter Is Near");
    EXPECT_EQ(label_text(app, "realm_label"), "set realmlist 127.0.0.1");
    EXPECT_EQ(label_text(app, "status_chip"), CIRCLE + "  Checking realm...");
    EXPECT_TRUE(app.dock->play_btn->styleSheet().contains("#3366CC"));
    EXPECT_TRUE(app.nav->name_label->styleSheet().contains("#3366CC"));

    // A colour the toolkit rejects leaves the accent as it was.
    config["branding"]["accentColor"] = "not-a-colour";
    _state->set_remote(config);
    // With _realm_seen set, applying branding again keeps the online chip instead of returning to
    // checking, and the rejected colour leaves the previous accent in place.
    _state->_realm_seen = true;
    app._set_realm_chip(RealmChip::online);
    app._apply_remote_branding();
    EXPECT_TRUE(app.dock->play_btn->styleSheet().contains("#3366CC"));
    EXPECT_EQ(label_text(app, "status_chip"), CIRCLE + "  Realm is online");
}

} // namespace
} // namespace brenmoor::testing
