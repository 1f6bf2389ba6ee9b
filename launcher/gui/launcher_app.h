#pragma once

#include "launcher/core/game_control.h"
#include "launcher/core/launcher_state.h"
#include "launcher/core/ui_port.h"
#include "launcher/core/ui_task_queue.h"
#include "launcher/core/worker_context.h"
#include "launcher/gui/startup_artwork.h"
#include "launcher/gui/window_fit.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLabel;
class QMouseEvent;

namespace brenmoor::ui {
class FocusRing;
}

namespace brenmoor::launcher {

class Dock;
class HeroArea;
class NavBar;
class NewsCard;
class NewsPictures;
class NewsReader;

// What the window calls beyond itself, injectable so tests can stand in.
struct LauncherServices {
    GameControl game = system_game_control();
    // Opens an http(s) address in the default browser.
    std::function<void(const std::string& url)> open_url;
    // The file dialog of Change: the chosen file, or nothing when the player
    // cancels. Empty: Change does nothing.
    std::function<std::optional<std::filesystem::path>(QWidget* parent)> choose_game_file;
    // Whether the window starts its background work: the start-up check
    // 200 ms and the realm monitor 400 ms after it is built. Off in tests
    // that drive the window alone.
    bool background_work = false;
    // How long the workers wait for the player and the server.
    TimeLimits limits;
    // The keys the server's release must be signed with (the build's own);
    // none: an unsigned launcher that checks nothing.
    release::TrustedKeys trusted_keys = release::built_in_trusted_keys();
    // The work area the window is fitted into; empty: its screen's.
    WorkAreaSource work_area;
};

// The window's title: "Brenmoor-Vantor", followed by "(unsigned build)" for
// a launcher that checks no signatures, so that nobody takes a test build for
// one to give to players.
QString window_title(bool checks_signatures);

// The native file dialog of Change, titled "Select Wow.exe".
std::optional<std::filesystem::path> choose_game_file(QWidget* parent);

// The services of a real launcher: the system browser, game control, the
// native file dialog and the background work.
LauncherServices default_services();

// The launcher's main window and the owner of its state. Background threads
// never hold the window: they hold the shared state and the UiPort, which
// reaches the window only through the UI task queue.
class LauncherApp : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(LauncherApp)

public:
    // `artwork` is the packaged pictures of the first frame, being decoded
    // since before the window (the launcher starts that as early as it can).
    LauncherApp(std::shared_ptr<LauncherState> state, LauncherServices services,
                PendingArtwork artwork = PendingArtwork::start());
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
    // Stores the download speed limit the player set and applies it to the
    // running download; tells the player when it cannot be saved.
    void _set_download_limit(std::uint64_t kib);
    void _on_close();
    // Shows the window in the language (a code of LANGUAGES) at once and
    // keeps the choice in settings.json for the next start.
    void _set_language(const std::string& code);
    // Ends the window without the close steps (the self-update hand-over).
    void _destroy();

    // --- frame (launcher_app_frame.cpp) ---
    void _build(PendingArtwork& artwork);
    void _set_status(const StatusReport& status);
    void _set_detail(const QString& text, std::optional<double> progress = std::nullopt);
    // The detail line for a report, kept so a change of language words it
    // again.
    void _show_detail(const DetailReport& detail, std::optional<double> progress = std::nullopt);
    void _set_transfer_rate(const QString& text);
    void _show_transfer_controls(bool shown);
    void _set_realm_chip(RealmChip chip);
    bool _set_nav_logo(const std::filesystem::path& path);
    void _set_path_line(const std::string& text);
    void _apply_remote_branding();

    // --- actions (launcher_app_actions.cpp) ---
    void _open_link(const std::string& key);
    void _play();

    // --- background work (launcher_app_workers.cpp) ---
    // What every worker started by this window works with.
    const WorkerContext& workers() const { return _workers; }
    // Change: the file dialog, then the update run for the chosen game.
    void _pick_wow();
    // Repair: re-fetches every archive unless a run is active.
    void _repair();
    // The start-up check: the cached documents now, the server's on a worker.
    void _boot();
    void _start_realm_monitor();

    // --- news cards and reader (launcher_app_news.cpp) ---
    void _build_news();
    // Shows a news list (absent or not a list: empty). Unchanged lists are
    // skipped; while the reader is open a changed one waits for its close.
    void _render_news(const documents::Json& news);
    // True when the screen position lies inside the widget, edges included.
    static bool _pointer_in_widget(QPoint global, const QWidget* widget);
    // The application-wide primary-button press: opens the card under it.
    void _on_news_pointer(QPoint global);
    void _open_news(const documents::Json& item);
    void _fill_news_reader(const documents::Json& item);
    // The reader's date, title and text that are the launcher's own words.
    void _translate_news_reader(const documents::Json& item);
    void _place_news_reader();
    void _sync_news_reader_size();
    void _bind_article_image(const std::string& url, std::optional<QSize> size = std::nullopt);
    void _show_article_image(const std::string& url);
    static QImage _cover_news_image(const QImage& img, int width, int height);
    void _close_news();
    void _open_news_url();

    std::vector<std::pair<NewsCard*, documents::Json>> _news_cards;
    QLabel* _news_empty = nullptr;
    std::optional<std::string> _news_sig;
    std::optional<std::vector<documents::Json>> _news_pending;
    std::vector<QPixmap> _news_photos;
    // The generation and the decoded pictures, shared with fetch threads.
    std::shared_ptr<NewsPictures> _news_pictures;
    NewsReader* news_reader = nullptr;
    bool _news_open = false;
    std::optional<documents::Json> _news_open_item;
    std::optional<QPixmap> _news_article_photo;
    QImage _news_article_master; // the cover-cropped picture the photo is scaled from
    std::optional<std::string> _news_article_url;

    NavBar* nav = nullptr;
    Dock* dock = nullptr;
    HeroArea* hero = nullptr;
    ui::FocusRing* focus_ring = nullptr; // around the control tabbed to
    std::shared_ptr<UiTaskQueue> ui_queue;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The window's own texts that no widget class keeps up to date.
    void retranslate();
    void connect_signals();
    void _apply_accent(const std::string& accent);
    void report_error(const MessageReport& message);

    std::shared_ptr<LauncherState> _state;
    LauncherServices _services;
    std::shared_ptr<UiPort> _port;
    WorkerContext _workers;
    QTimer _pump_timer;
    // The reports on screen, worded again when the language changes.
    std::map<StatusLine, StatusReport> _shown_statuses;
    std::optional<DetailReport> _shown_detail;
    bool _closing_without_steps = false;
    bool _closed = false;
};

} // namespace brenmoor::launcher
