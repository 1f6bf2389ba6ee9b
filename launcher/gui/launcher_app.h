#pragma once

#include "launcher/core/game_control.h"
#include "launcher/core/launcher_state.h"
#include "launcher/core/ui_port.h"
#include "launcher/core/ui_task_queue.h"

#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brenmoor::launcher {

class Dock;
class HeroArea;
class NavBar;

// What the window calls beyond itself, injectable so tests can stand in.
struct LauncherServices {
    GameControl game = system_game_control();
    // Opens an http(s) address in the default browser.
    std::function<void(const std::string& url)> open_url;
    // The Change and Repair actions of the update run; PLAY falls back on
    // pick_wow when no game is selected. Empty until the update run is wired.
    std::function<void()> pick_wow;
    std::function<void()> repair;
};

// The services of a real launcher: the system browser and game control.
LauncherServices default_services();

// The launcher's main window and the owner of its state. Background threads
// never hold the window: they hold the shared state and the UiPort, which
// reaches the window only through the UI task queue.
class LauncherApp : public QWidget {
public:
    LauncherApp(std::shared_ptr<LauncherState> state, LauncherServices services);
    ~LauncherApp() override;

    // --- controller state and the UI task queue (launcher_app.cpp) ---
    const std::shared_ptr<LauncherState>& state() const { return _state; }
    // The port that background work changes the window through.
    std::shared_ptr<UiPort> port() const { return _port; }
    // Posts `task` to run on the UI thread after everything posted before.
    void ui(std::function<void()> task);
    void _pump();
    void _sync_action_buttons();
    void _set_ready(bool ready);
    void _set_auto_update(bool enabled);
    void _toggle_auto_update();
    // Sets the dock's check box to the value when it shows something else.
    void _set_auto_update_box(bool enabled);
    void _on_close();
    // Ends the window without the close steps (the self-update hand-over).
    void _destroy();

    // --- frame (launcher_app_frame.cpp) ---
    void _build();
    void _set_status(std::string_view key, std::string_view text,
                     std::string_view color = ui::MUTED);
    void _set_detail(const std::string& text, std::optional<double> progress = std::nullopt);
    void _set_realm_chip(const std::string& state, const std::string& label);
    bool _set_nav_logo(const std::filesystem::path& path);
    void _set_path_line(const std::string& text);
    void _apply_remote_branding();

    // --- actions (launcher_app_actions.cpp) ---
    void _open_link(const std::string& key);
    void _play();

    NavBar* nav = nullptr;
    Dock* dock = nullptr;
    HeroArea* hero = nullptr;
    std::shared_ptr<UiTaskQueue> ui_queue;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void connect_signals();
    void report_error(const std::string& text);

    std::shared_ptr<LauncherState> _state;
    LauncherServices _services;
    std::shared_ptr<UiPort> _port;
    QTimer _pump_timer;
    bool _closing_without_steps = false;
    bool _closed = false;
};

} // namespace brenmoor::launcher
