#pragma once

#include "launcher/core/launcher_state.h"
#include "launcher/core/ui_port.h"
#include "launcher/core/ui_task_queue.h"

#include <QPointer>
#include <memory>

class QThread;

namespace brenmoor::launcher {

class LauncherApp;

// The window's UiPort: every call becomes a task on the UI task queue that
// runs against the window if it still exists. Holds the queue and a guarded
// pointer, never the window itself, so a worker may outlive the window.
class LauncherPort : public UiPort {
public:
    // UI thread: the guarded pointer must be made where the window lives.
    LauncherPort(LauncherApp* window, std::shared_ptr<UiTaskQueue> queue);

    void post(std::function<void()> task) override;
    void set_status(const StatusReport& status) override;
    void set_detail(const DetailReport& detail, std::optional<double> progress = {}) override;
    void set_transfer_rate(const std::optional<TransferRate>& rate) override;
    void set_ready(bool ready) override;
    void sync_action_buttons() override;
    void set_path_line(const std::string& wow_exe) override;
    void set_realm_chip(RealmChip chip) override;
    void apply_branding() override;
    bool show_branding_image(BrandingImage which, const std::string& bytes) override;
    void show_auto_update(bool enabled) override;
    ConfirmResult confirm(const ConfirmRequest& request, std::chrono::milliseconds limit) override;
    bool ask_yes_no(Question question, std::chrono::milliseconds limit) override;
    void show_error(const MessageReport& message) override;
    void destroy_window() override;

private:
    // Posts `change` to run with the window, if it still exists then.
    void with_window(std::function<void(LauncherApp&)> change);
    // Throws std::logic_error on the UI thread, where a blocking wait would
    // keep its own dialog task from ever running.
    void refuse_ui_thread(const char* what) const;

    QPointer<LauncherApp> _window;
    std::shared_ptr<UiTaskQueue> _queue;
    QThread* _ui_thread;
};

} // namespace brenmoor::launcher
