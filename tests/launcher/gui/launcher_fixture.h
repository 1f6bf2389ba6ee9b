#pragma once

#include "launcher/gui/dock.h"
#include "launcher/gui/hero_area.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/nav_bar.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace brenmoor::testing {

// A launcher window over a fresh per-user folder, with the browser and the
// game played by the test.
class LauncherWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ensure_qt_app(); }

    std::filesystem::path settings_path() const { return _dir / "BrenmoorVantor/settings.json"; }
    std::filesystem::path game_exe() const { return _dir / "World of Warcraft/Wow.exe"; }

    // Stores a selected, existing game executable in settings.json.
    void select_game() {
        write_file(game_exe(), "MZ");
        write_file(settings_path(), documents::Json{{"wow_exe", game_exe().string()}}.dump());
    }

    // Builds and shows the window; waits until its layout has settled.
    launcher::LauncherApp& open_window() {
        _state = std::make_shared<launcher::LauncherState>(settings_path());
        launcher::LauncherServices services;
        services.open_url = [this](const std::string& url) { opened_urls.push_back(url); };
        services.game.is_wow_running =
            process_listing ? process_listing : [this] { return game_running; };
        services.limits.process_check = process_check;
        services.game.launch_wow = [this](const std::filesystem::path& exe) {
            if (!launch_error.empty()) {
                throw std::runtime_error(launch_error);
            }
            launched.push_back(exe);
        };
        services.choose_game_file = [this](QWidget*) -> std::optional<std::filesystem::path> {
            ++picker_opened;
            return picked_file;
        };
        services.game.close_wow = [] {};
        services.background_work = background_work;
        services.trusted_keys = trusted_keys;
        services.work_area = [this](const QWidget&) { return work_area; };
        _app = std::make_unique<launcher::LauncherApp>(_state, std::move(services));
        _app->show();
        settle();
        return *_app;
    }

    // Lets pending events, layouts and the quality fit run.
    void settle(int ms = 30) {
        process_events_until([] { return false; }, ms);
    }

    TempDir _dir;
    std::shared_ptr<launcher::LauncherState> _state;
    std::unique_ptr<launcher::LauncherApp> _app;
    std::vector<std::string> opened_urls;
    std::vector<std::filesystem::path> launched;
    bool game_running = false;
    std::function<bool()> process_listing; // stands in for the system's when set
    std::chrono::milliseconds process_check = launcher::DEFAULT_TIME_LIMITS.process_check;
    std::string launch_error;
    int picker_opened = 0;
    bool background_work = false; // start-up check and realm monitor on their timers
    // The window tests serve unsigned sites, so the window checks signatures
    // only when a test gives it keys; the workers' own tests cover signing.
    release::TrustedKeys trusted_keys;
    std::optional<std::filesystem::path> picked_file; // what the file dialog returns
    // The screen's room for the window: a large desktop unless a test says
    // otherwise (the offscreen platform's own screen is 800 x 600).
    QRect work_area{0, 0, 1920, 1040};
};

} // namespace brenmoor::testing
