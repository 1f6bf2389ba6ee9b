// The window's UiPort: background work reaches the window only as tasks on
// the UI task queue; the two questions wait for their answer with a limit.
#include "launcher/gui/launcher_port.h"

#include "launcher/gui/branding_pictures.h"
#include "launcher/gui/hero_area.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/nav_bar.h"
#include "shared/ui/confirm_dialog.h"
#include "shared/ui/message_box.h"

#include <QThread>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace brenmoor::launcher {
namespace {

QString qtext(const std::string& text) {
    return QString::fromStdString(text);
}

// Where a dialog task leaves its answer for the waiting worker. Shared, so
// an answer given after the worker stopped waiting lands harmlessly here.
template <typename Answer> struct AnswerSlot {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Answer> answer;

    void give(Answer value) {
        {
            std::lock_guard lock(mutex);
            answer = value;
        }
        answered.notify_all();
    }

    std::optional<Answer> wait(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        answered.wait_for(lock, limit, [this] { return answer.has_value(); });
        return answer;
    }
};

} // namespace

LauncherPort::LauncherPort(LauncherApp* window, std::shared_ptr<UiTaskQueue> queue)
    : _window(window), _queue(std::move(queue)), _ui_thread(QThread::currentThread()) {
}

void LauncherPort::post(std::function<void()> task) {
    _queue->post(std::move(task));
}

void LauncherPort::with_window(std::function<void(LauncherApp&)> change) {
    _queue->post([window = _window, change = std::move(change)] {
        if (window) {
            change(*window);
        }
    });
}

void LauncherPort::refuse_ui_thread(const char* what) const {
    if (QThread::currentThread() == _ui_thread) {
        throw std::logic_error(std::string(what) + " must not be called on the UI thread");
    }
}

void LauncherPort::set_status(const std::string& key, const std::string& text,
                              std::string_view color) {
    with_window([key, text, color = std::string(color)](LauncherApp& app) {
        app._set_status(key, text, color);
    });
}

void LauncherPort::set_detail(const std::string& text, std::optional<double> progress) {
    with_window([text, progress](LauncherApp& app) { app._set_detail(text, progress); });
}

void LauncherPort::set_transfer_rate(const std::string& text) {
    with_window([text](LauncherApp& app) { app._set_transfer_rate(text); });
}

void LauncherPort::show_transfer_controls(bool shown) {
    with_window([shown](LauncherApp& app) { app._show_transfer_controls(shown); });
}

void LauncherPort::set_ready(bool ready) {
    with_window([ready](LauncherApp& app) { app._set_ready(ready); });
}

void LauncherPort::sync_action_buttons() {
    with_window([](LauncherApp& app) { app._sync_action_buttons(); });
}

void LauncherPort::set_path_line(const std::string& text) {
    with_window([text](LauncherApp& app) { app._set_path_line(text); });
}

void LauncherPort::set_realm_chip(const std::string& state, const std::string& label) {
    with_window([state, label](LauncherApp& app) { app._set_realm_chip(state, label); });
}

void LauncherPort::apply_branding() {
    with_window([](LauncherApp& app) { app._apply_remote_branding(); });
}

bool LauncherPort::show_branding_image(BrandingImage which, const std::string& bytes) {
    // Decoded and scaled here, on the branding download thread: the UI thread
    // only swaps the finished pictures in.
    if (which == BrandingImage::logo) {
        std::optional<PreparedLogo> logo = prepare_downloaded_logo(bytes);
        if (!logo) {
            return false;
        }
        with_window([logo = std::move(*logo)](LauncherApp& app) {
            app.hero->_show_logo(logo.hero);
            app.nav->_show_nav_logo(logo.nav);
        });
        return true;
    }
    std::optional<PreparedBanner> banner = prepare_downloaded_banner(bytes);
    if (!banner) {
        return false;
    }
    with_window([banner = std::move(*banner)](LauncherApp& app) {
        app.hero->_show_banner(banner.source, banner.raster);
    });
    return true;
}

void LauncherPort::show_auto_update(bool enabled) {
    with_window([enabled](LauncherApp& app) { app._set_auto_update_box(enabled); });
}

ConfirmResult LauncherPort::confirm(const ConfirmRequest& request,
                                    std::chrono::milliseconds limit) {
    refuse_ui_thread("UiPort::confirm");
    auto slot = std::make_shared<AnswerSlot<ConfirmResult>>();
    with_window([slot, request](LauncherApp& app) {
        // Runs the dialog's nested event loop inside this task: later tasks
        // wait in the queue until the player has answered.
        ui::ConfirmDialog dialog(&app, qtext(request.title), qtext(request.subtitle),
                                 request.sections, qtext(request.confirm_text),
                                 qtext(request.cancel_text), qtext(request.checkbox_text),
                                 request.checkbox_value, qtext(request.summary));
        dialog.exec();
        slot->give({dialog.ok(), dialog.checked()});
    });
    // Unanswered in time: declined, with the setting as it was before.
    return slot->wait(limit).value_or(ConfirmResult{false, request.checkbox_value});
}

bool LauncherPort::ask_yes_no(const std::string& text, std::chrono::milliseconds limit) {
    refuse_ui_thread("UiPort::ask_yes_no");
    auto slot = std::make_shared<AnswerSlot<bool>>();
    with_window([slot, text](LauncherApp& app) {
        slot->give(ui::ask_yes_no(&app, qtext(std::string(MESSAGE_CAPTION)), qtext(text)));
    });
    return slot->wait(limit).value_or(false);
}

void LauncherPort::show_error(const std::string& caption, const std::string& text) {
    with_window([caption, text](LauncherApp& app) {
        ui::show_message(&app, QMessageBox::Critical, qtext(caption), qtext(text));
    });
}

void LauncherPort::show_info(const std::string& caption, const std::string& text) {
    with_window([caption, text](LauncherApp& app) {
        ui::show_message(&app, QMessageBox::Information, qtext(caption), qtext(text));
    });
}

void LauncherPort::destroy_window() {
    with_window([](LauncherApp& app) { app._destroy(); });
}

} // namespace brenmoor::launcher
