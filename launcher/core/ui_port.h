#pragma once

#include "launcher/core/reports.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What background work may do to the window. Every call may come from any
// thread; the window's implementation posts each change to the UI task
// queue, so calls take effect later, on the UI thread, in calling order.
// Tests drive the workers with a scripted fake (tests/support/fake_ui_port.h).
namespace brenmoor::launcher {

// How the review dialog closed.
struct ConfirmResult {
    bool ok = false;      // the confirm button closed it
    bool checked = false; // the check box as it was left
};

// Which branding image a downloaded file replaces.
enum class BrandingImage { logo, banner };

class UiPort {
public:
    virtual ~UiPort() = default;

    // Runs `task` on the UI thread after everything posted before it.
    virtual void post(std::function<void()> task) = 0;

    // A status line: one of the dock's chips, or the game status.
    virtual void set_status(const StatusReport& status) = 0;

    // The detail line and, when given, the progress bar (clamped to 0..1).
    virtual void set_detail(const DetailReport& detail, std::optional<double> progress = {}) = 0;

    // The transfer rate and time left beside the detail line; nothing hides
    // them.
    virtual void set_transfer_rate(const std::optional<TransferRate>& rate) = 0;

    // Stores `ready` and refreshes Play and Repair.
    virtual void set_ready(bool ready) = 0;

    // Refreshes the enabled state of Play and Repair from the shared state.
    virtual void sync_action_buttons() = 0;

    // The game path line under the dock's title row: the chosen executable.
    virtual void set_path_line(const std::string& wow_exe) = 0;

    // Restyles and relabels the realm chip.
    virtual void set_realm_chip(RealmChip chip) = 0;

    // Applies the configuration in force to the window: brand name, tagline,
    // realm line, accent colour, news.
    virtual void apply_branding() = 0;

    // Shows a downloaded branding image (the logo also in the navigation
    // bar) from its bytes. They are decoded and scaled on the calling
    // thread, within the limits of pictures from the network; false when
    // they are no picture that can be shown, and nothing changes on screen.
    virtual bool show_branding_image(BrandingImage which, const std::string& bytes) = 0;

    // Mirrors the automatic-update setting to the dock's check box.
    virtual void show_auto_update(bool enabled) = 0;

    // Shows the review dialog and blocks until it closes or `limit` passes.
    // On time-out returns {false, request.checkbox_value}; a later answer is
    // ignored. Never call it on the UI thread.
    virtual ConfirmResult confirm(const ConfirmRequest& request,
                                  std::chrono::milliseconds limit) = 0;

    // A yes/no box; blocks until it is answered or `limit` passes, which
    // counts as no. Never call it on the UI thread.
    virtual bool ask_yes_no(Question question, std::chrono::milliseconds limit) = 0;

    // An error box; it does not block the caller.
    virtual void show_error(const MessageReport& message) = 0;

    // Destroys the main window without the close steps; the process ends.
    virtual void destroy_window() = 0;
};

// The caption of every message box unless a screen says otherwise: the
// program's name, the same in every language.
inline constexpr std::string_view MESSAGE_CAPTION = "Brenmoor-Vantor";

} // namespace brenmoor::launcher
