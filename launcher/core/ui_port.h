#pragma once

#include "shared/ui/palette.h"
#include "shared/ui/review_section.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What background work may do to the window. Every call may come from any
// thread; the window's implementation posts each change to the UI task
// queue, so calls take effect later, on the UI thread, in calling order.
// Tests drive the workers with a scripted fake (tests/support/fake_ui_port.h).
namespace brenmoor::launcher {

// What the review dialog shows and how it starts.
struct ConfirmRequest {
    std::string title;
    std::string subtitle;
    std::vector<ui::ReviewSection> sections;
    // A line under the sections, such as how much will be downloaded; ""
    // shows none.
    std::string summary;
    std::string confirm_text = "Apply updates";
    std::string cancel_text = "Not now";
    std::string checkbox_text = "Automatically Update"; // "" shows no check box
    bool checkbox_value = false;
};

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

    // A status chip (patches, addons, client, realmlist) or the game status.
    virtual void set_status(const std::string& key, const std::string& text,
                            std::string_view color = ui::MUTED) = 0;

    // The detail line and, when given, the progress bar (clamped to 0..1).
    virtual void set_detail(const std::string& text, std::optional<double> progress = {}) = 0;

    // The transfer rate and time left beside the detail line; "" hides them.
    virtual void set_transfer_rate(const std::string& text) = 0;

    // Shows or hides the Pause/Resume and Cancel buttons of the progress row,
    // which act on LauncherState::transfers; shown while an update downloads.
    virtual void show_transfer_controls(bool shown) = 0;

    // Stores `ready` and refreshes Play and Repair.
    virtual void set_ready(bool ready) = 0;

    // Refreshes the enabled state of Play and Repair from the shared state.
    virtual void sync_action_buttons() = 0;

    // The game path line under the dock's title row.
    virtual void set_path_line(const std::string& text) = 0;

    // Restyles the realm chip for "online", "offline", "restarting" or any
    // other state ("checking").
    virtual void set_realm_chip(const std::string& state, const std::string& label) = 0;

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

    // A yes/no box captioned "Brenmoor-Vantor"; blocks until it is answered
    // or `limit` passes, which counts as no. Never call it on the UI thread.
    virtual bool ask_yes_no(const std::string& text, std::chrono::milliseconds limit) = 0;

    // Error and information boxes; they do not block the caller.
    virtual void show_error(const std::string& caption, const std::string& text) = 0;
    virtual void show_info(const std::string& caption, const std::string& text) = 0;

    // Destroys the main window without the close steps; the process ends.
    virtual void destroy_window() = 0;
};

// The caption of every message box unless a screen says otherwise.
inline constexpr std::string_view MESSAGE_CAPTION = "Brenmoor-Vantor";

} // namespace brenmoor::launcher
