// LauncherApp's background work: the start-up check, Change, Repair and the
// realm monitor. The
// work itself lives in launcher/core; this file only starts it.
#include "launcher/core/realm_monitor.h"
#include "launcher/core/startup_worker.h"
#include "launcher/core/update_run.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/report_text.h"
#include "shared/platform/encoding.h"
#include "shared/ui/message_box.h"

#include <QFileDialog>

namespace brenmoor::launcher {

std::optional<std::filesystem::path> choose_game_file(QWidget* parent) {
    const QString chosen = QFileDialog::getOpenFileName(
        parent, LauncherApp::tr("Select Wow.exe"), QString(),
        LauncherApp::tr("World of Warcraft (Wow.exe wow.exe);;Executable (*.exe)"));
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return platform::path_from_utf8(chosen.toStdString());
}

void LauncherApp::_pick_wow() {
    if (!_services.choose_game_file) {
        return;
    }
    const std::optional<std::filesystem::path> chosen = _services.choose_game_file(this);
    if (!chosen) {
        return;
    }
    if (needs_not_wow_confirmation(*chosen)) {
        if (!ui::ask_yes_no(this, QString::fromUtf8(MESSAGE_CAPTION.data(), MESSAGE_CAPTION.size()),
                            tr("That file is not Wow.exe. Use it anyway?"))) {
            return;
        }
    }
    choose_wow(_workers, *chosen);
}

void LauncherApp::_repair() {
    launcher::_repair(_workers);
}

void LauncherApp::_boot() {
    const bool holds_busy = boot_from_cache(_workers);
    try {
        start_startup_worker(_workers, holds_busy);
    } catch (const std::exception& error) {
        // Without a thread there is no check: say so and let the player
        // use Change or Repair, which start their own.
        _show_detail({.kind = DetailKind::startup_failed}, 0.0);
        _sync_action_buttons();
        const MessageTexts texts =
            message_texts({.kind = MessageKind::updater_not_started, .reason = error.what()});
        ui::show_message(this, QMessageBox::Critical, texts.caption, texts.text);
    }
}

void LauncherApp::_start_realm_monitor() {
    // The thread ends at the next pause after the close sets the stop event.
    // Without a thread the chip keeps saying "Connecting..."; nothing else
    // depends on it.
    try {
        start_realm_monitor(_state, _port);
    } catch (const std::exception&) {
    }
}

} // namespace brenmoor::launcher
