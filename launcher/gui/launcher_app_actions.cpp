// LauncherApp's actions: the navigation bar's links and PLAY.
#include "launcher/core/display.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/report_text.h"
#include "shared/net/net.h"
#include "shared/platform/encoding.h"
#include "shared/ui/message_box.h"

namespace brenmoor::launcher {

void LauncherApp::_open_link(const std::string& key) {
    const std::string address = link_address(*_state->remote(), key);
    // Only web addresses go to the browser; a configured file path or any
    // other scheme opens nothing.
    if (net::is_web_address(address) && _services.open_url) {
        _services.open_url(address);
    }
}

void LauncherApp::_play() {
    if (_state->busy || !_state->ready) {
        return;
    }
    if (!_state->_wow_selected()) {
        _pick_wow();
        return;
    }
    const QString caption = QString::fromUtf8(MESSAGE_CAPTION.data());
    try {
        if (is_wow_running_within(_services.game, _services.limits.process_check)) {
            ui::show_message(this, QMessageBox::Information, caption,
                             tr("Wow.exe is already running."));
            return;
        }
        _services.game.launch_wow(platform::path_from_utf8(_state->settings.wow_exe()));
        _show_detail({.kind = DetailKind::launching_game}, 1.0);
    } catch (const std::exception& error) {
        ui::show_message(this, QMessageBox::Critical, caption,
                         QString::fromStdString(error.what()));
    }
}

} // namespace brenmoor::launcher
