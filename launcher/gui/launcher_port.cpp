// The window's UiPort: background work reaches the window only as tasks on
// the UI task queue; the two questions wait for their answer with a limit.
#include "launcher/gui/launcher_port.h"

#include "launcher/gui/branding_pictures.h"
#include "launcher/gui/hero_area.h"
#include "launcher/gui/launcher_app.h"
#include "launcher/gui/nav_bar.h"
#include "launcher/gui/report_text.h"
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
    // Guards answer; the dialog task writes it on the UI thread while the worker reads it in wait.
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Answer> answer;

    // The answer is stored under the lock, and waiters are woken only after the lock is released,
    // so a woken worker can take it at once.
    void give(Answer value) {
        {
            std::lock_guard lock(mutex);
            answer = value;
        }
        answered.notify_all();
    }

    // The predicate covers an answer given before the wait began and spurious wake-ups. It returns
    // the answer, or nullopt when the limit passes first. For example, with a 30000 ms limit and
    // no answer, the worker gets nullopt after 30 seconds.
    std::optional<Answer> wait(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        answered.wait_for(lock, limit, [this] { return answer.has_value(); });
        return answer;
    }
};

} // namespace

// The thread that builds the port is recorded as the UI thread, so the port must be built there
// for refuse_ui_thread to tell the threads apart.
LauncherPort::LauncherPort(LauncherApp* window, std::shared_ptr<UiTaskQueue> queue)
    : _window(window), _queue(std::move(queue)), _ui_thread(QThread::currentThread()) {
}

void LauncherPort::post(std::function<void()> task) {
    _queue->post(std::move(task));
}

// Every window change goes through the queue and runs later on the UI thread, in posting order.
// The change is skipped if the captured window pointer tests false when the task runs.
void LauncherPort::with_window(std::function<void(LauncherApp&)> change) {
    _queue->post([window = _window, change = std::move(change)] {
        if (window) {
            change(*window);
        }
    });
}

// A question blocks its caller until a task on the UI queue answers. On the UI thread that task
// could not run until the wait ended, so every answer would be a timeout; the call throws instead.
void LauncherPort::refuse_ui_thread(const char* what) const {
    if (QThread::currentThread() == _ui_thread) {
        throw std::logic_error(std::string(what) + " must not be called on the UI thread");
    }
}

void LauncherPort::set_status(const StatusReport& status) {
    with_window([status](LauncherApp& app) { app._set_status(status); });
}

void LauncherPort::set_detail(const DetailReport& detail, std::optional<double> progress) {
    with_window([detail, progress](LauncherApp& app) { app._show_detail(detail, progress); });
}

void LauncherPort::set_transfer_rate(const std::optional<TransferRate>& rate) {
    with_window([rate](LauncherApp& app) { app._set_transfer_rate(transfer_rate_text(rate)); });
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

void LauncherPort::set_path_line(const std::string& wow_exe) {
    with_window([wow_exe](LauncherApp& app) { app._set_path_line(wow_exe); });
}

void LauncherPort::set_realm_chip(RealmChip chip) {
    with_window([chip](LauncherApp& app) { app._set_realm_chip(chip); });
}

void LauncherPort::apply_branding() {
    with_window([](LauncherApp& app) { app._apply_remote_branding(); });
}

// Returns false when the bytes cannot be prepared, and then nothing is posted. The caller learns
// this at once, before the swap has run.
bool LauncherPort::show_branding_image(BrandingImage which, const std::string& bytes) {
    // Decoded and scaled here, on the branding download thread: the UI thread
    // only swaps the finished pictures in.
    if (which == BrandingImage::logo) {
        std::optional<PreparedLogo> logo = prepare_downloaded_logo(bytes);
        if (!logo) {
            return false;
        }
        with_window([logo = std::move(*logo)](LauncherApp& app) {
            // The hero logo and the nav logo get the same callback, each returning a copy of the
            // one prepared source picture.
            const auto source = [picture = logo.source] { return picture; };
            app.hero->_show_logo(logo.hero, source);
            app.nav->_show_nav_logo(logo.nav, source);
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

// After a timeout the dialog stays open. The player's later answer is stored in the shared slot
// and read by no one.
ConfirmResult LauncherPort::confirm(const ConfirmRequest& request,
                                    std::chrono::milliseconds limit) {
    refuse_ui_thread("UiPort::confirm");
    auto slot = std::make_shared<AnswerSlot<ConfirmResult>>();
    with_window([slot, request](LauncherApp& app) {
        // Runs the dialog's nested event loop inside this task: later tasks
        // wait in the queue until the player has answered.
        const ReviewTexts texts = review_texts(request);
        ui::ConfirmDialog dialog(&app, texts.title, texts.subtitle, texts.sections, texts.confirm,
                                 texts.cancel, texts.checkbox, request.checkbox_value,
                                 texts.summary);
        dialog.exec();
        // The answer is read from the dialog only after exec returns, that is, once the player has
        // closed it.
        slot->give({dialog.ok(), dialog.checked()});
    });
    // Unanswered in time: declined, with the setting as it was before.
    return slot->wait(limit).value_or(ConfirmResult{false, request.checkbox_value});
}

bool LauncherPort::ask_yes_no(Question question, std::chrono::milliseconds limit) {
    refuse_ui_thread("UiPort::ask_yes_no");
    auto slot = std::make_shared<AnswerSlot<bool>>();
    with_window([slot, question](LauncherApp& app) {
        slot->give(
            ui::ask_yes_no(&app, qtext(std::string(MESSAGE_CAPTION)), question_text(question)));
    });
    // A question left unanswered within the limit counts as no.
    return slot->wait(limit).value_or(false);
}

// The error is posted and the call returns at once, without waiting for the player to dismiss the
// message.
void LauncherPort::show_error(const MessageReport& message) {
    with_window([message](LauncherApp& app) {
        const MessageTexts texts = message_texts(message);
        ui::show_message(&app, QMessageBox::Critical, texts.caption, texts.text);
    });
}

// Posted like every other change, so it runs only after the tasks already in the queue.
void LauncherPort::destroy_window() {
    with_window([](LauncherApp& app) { app._destroy(); });
}

} // namespace brenmoor::launcher
