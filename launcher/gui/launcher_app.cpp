// LauncherApp: construction, the UI task queue, the action-button state, the
// automatic-update setting and the close protocol.
#include "launcher/gui/launcher_app.h"

#include "launcher/core/auto_update.h"
#include "launcher/gui/dock.h"
#include "launcher/gui/language_menu.h"
#include "launcher/gui/launcher_port.h"
#include "launcher/gui/nav_bar.h"
#include "launcher/gui/report_text.h"
#include "launcher/gui/transfer_controls.h"
#include "launcher/gui/translation.h"
#include "launcher/gui/window_access.h"
#include "shared/ui/message_box.h"
#include "shared/ui/palette.h"
#include "shared/ui/style.h"
#include "shared/ui/window_icon.h"
#include "shared/version.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QPushButton>
#include <QUrl>
#include <cstdio>
#include <exception>

namespace brenmoor::launcher {
namespace {

constexpr int PUMP_INTERVAL_MS = 40;
constexpr int BOOT_DELAY_MS = 200;
constexpr int REALM_MONITOR_DELAY_MS = 400;

std::string describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

QString window_title(bool checks_signatures) {
    QString title = QStringLiteral("Brenmoor-Vantor");
    if (!checks_signatures) {
        title += QLatin1Char(' ') + QString::fromUtf8(version::UNSIGNED_BUILD_MARK.data(),
                                                      version::UNSIGNED_BUILD_MARK.size());
    }
    return title;
}

LauncherServices default_services() {
    LauncherServices services;
    services.open_url = [](const std::string& url) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    services.choose_game_file = choose_game_file;
    services.background_work = true;
    return services;
}

LauncherApp::LauncherApp(std::shared_ptr<LauncherState> state, LauncherServices services,
                         PendingArtwork artwork)
    : ui_queue(std::make_shared<UiTaskQueue>()), _state(std::move(state)),
      _services(std::move(services)) {
    // 1. The window.
    setObjectName(QStringLiteral("launcher_window"));
    setWindowTitle(window_title(!_services.trusted_keys.empty()));
    // 1280 x 800 with a minimum of 1100 x 700 where the screen has room;
    // on a smaller work area the largest size that fits, and a minimum no
    // larger than the room, so the dock never ends below the screen's edge.
    keep_window_fitted(this, _services.work_area);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, ui::qcolor(ui::BG));
    setPalette(background);
    // 2. Its icon comes with the other pictures in step 4, once decoded; the
    // window is not shown before then, so nobody sees the difference.
    // 3. The state (settings loaded by LauncherState) and the queue. A task
    // that fails is dropped; the launcher keeps no log, so the reason goes
    // to the standard error stream for whoever started it from a terminal.
    ui_queue->set_error_sink([](const std::exception_ptr& error) {
        std::fprintf(stderr, "brenmoor-launcher: a window update failed: %s\n",
                     describe(error).c_str());
    });
    _port = std::make_shared<LauncherPort>(this, ui_queue);
    _workers = WorkerContext{
        .state = _state,
        .port = _port,
        .game = _services.game,
        .limits = _services.limits,
        // Beside settings.json, in the per-user folder.
        .cache_folder = _state->settings.path().parent_path() / "cache",
        .self_update = system_self_update_host(),
        .trusted_keys = _services.trusted_keys,
    };
    // 4. The contents.
    _build(artwork);
    connect_signals();
    // 5. Play and Repair.
    _sync_action_buttons();
    // 6. The detail line.
    if (_state->_wow_selected()) {
        _show_detail({.kind = DetailKind::checking_game_files});
    }
    // 7. The pump; it re-arms itself after each pass. Then the start-up check
    // and the realm monitor, once the window has had time to appear.
    _pump_timer.setSingleShot(true);
    _pump_timer.start(PUMP_INTERVAL_MS);
    if (_services.background_work) {
        QTimer::singleShot(BOOT_DELAY_MS, this, &LauncherApp::_boot);
        QTimer::singleShot(REALM_MONITOR_DELAY_MS, this, &LauncherApp::_start_realm_monitor);
    }
    // 8. The close request arrives in closeEvent.
}

LauncherApp::~LauncherApp() = default;

void LauncherApp::connect_signals() {
    connect(&_pump_timer, &QTimer::timeout, this, &LauncherApp::_pump);
    // clicked, not toggled: only the player's own click runs the command;
    // mirroring the setting into the box does not save it again.
    connect(dock->auto_update_var, &QCheckBox::clicked, this, &LauncherApp::_toggle_auto_update);
    connect(dock->play_btn, &QPushButton::clicked, this, &LauncherApp::_play);
    connect(dock->change_btn, &QPushButton::clicked, this, &LauncherApp::_pick_wow);
    connect(dock->repair_btn, &QPushButton::clicked, this, &LauncherApp::_repair);
    dock->download_limit->on_change([this](std::uint64_t kib) { _set_download_limit(kib); });
    dock->language_btn->on_choose = [this](const std::string& code) { _set_language(code); };
}

// --- UI task queue ------------------------------------------------------------

void LauncherApp::ui(std::function<void()> task) {
    ui_queue->post(std::move(task));
}

void LauncherApp::_pump() {
    // A task holding a modal dialog runs a nested event loop inside this call.
    // The single-shot timer is not re-armed until the pass is over, so no
    // second pass starts meanwhile and later tasks wait their turn.
    ui_queue->run_pending();
    if (!_closed) {
        _pump_timer.start(PUMP_INTERVAL_MS);
    }
}

// --- action buttons and readiness --------------------------------------------

void LauncherApp::_sync_action_buttons() {
    dock->play_btn->setEnabled(_state->play_enabled());
    dock->repair_btn->setEnabled(_state->repair_enabled());
}

void LauncherApp::_set_ready(bool ready) {
    _state->ready = ready;
    _sync_action_buttons();
}

// --- automatic update -----------------------------------------------------------

void LauncherApp::_set_auto_update(bool enabled) {
    try {
        launcher::_set_auto_update(*_state, *_port, enabled);
    } catch (const std::exception& error) {
        report_error({.kind = MessageKind::settings_not_saved, .reason = error.what()});
    }
}

void LauncherApp::_toggle_auto_update() {
    _set_auto_update(dock->auto_update_var->isChecked());
}

void LauncherApp::_set_auto_update_box(bool enabled) {
    dock->show_auto_update(enabled);
}

void LauncherApp::_set_download_limit(std::uint64_t kib) {
    try {
        _state->_set_download_limit(kib);
    } catch (const std::exception& error) {
        report_error({.kind = MessageKind::settings_not_saved, .reason = error.what()});
    }
}

void LauncherApp::report_error(const MessageReport& message) {
    _port->show_error(message);
}

// --- closing --------------------------------------------------------------------

void LauncherApp::_on_close() {
    _state->_realm_stop.set();
    try {
        _state->settings.save();
    } catch (const std::exception& error) {
        // The window closes all the same; the player learns what was not kept.
        const MessageTexts texts =
            message_texts({.kind = MessageKind::settings_not_saved, .reason = error.what()});
        ui::show_message(this, QMessageBox::Warning, texts.caption, texts.text);
    }
}

// --- language -------------------------------------------------------------------

void LauncherApp::_set_language(const std::string& code) {
    if (code == current_language()) {
        return;
    }
    // Every widget follows through its LanguageChange event.
    apply_language(code);
    _state->settings.update([&code](Json& document) { document["language"] = code; });
    try {
        _state->settings.save();
    } catch (const std::exception& error) {
        report_error({.kind = MessageKind::settings_not_saved, .reason = error.what()});
    }
}

void LauncherApp::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

bool LauncherApp::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LanguageChange) {
        // QWidget::event has passed the change on to every child by now, so
        // the screen-reader texts read from their new wording.
        describe_window(*this);
    }
    return handled;
}

void LauncherApp::_destroy() {
    _closing_without_steps = true;
    close();
}

void LauncherApp::closeEvent(QCloseEvent* event) {
    if (!_closing_without_steps) {
        _on_close();
    }
    _closed = true; // nothing more reaches a closed window
    _pump_timer.stop();
    event->accept();
}

} // namespace brenmoor::launcher
