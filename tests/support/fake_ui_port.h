#pragma once

#include "launcher/core/ui_port.h"

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// A UiPort for tests: records every call in order, answers the review and
// the yes/no question from a script, and keeps posted tasks until the test
// runs them. Safe to call from any number of threads.
namespace brenmoor::testing {

struct PortCall {
    std::string method;            // the UiPort method's name, e.g. "set_detail"
    std::vector<std::string> args; // its arguments as text
    bool operator==(const PortCall&) const = default;
};

class FakeUiPort : public launcher::UiPort {
public:
    // --- script ---
    // The next confirm() returns this; without a scripted answer it returns
    // {false, request.checkbox_value}, as a review left unanswered does.
    void script_confirm(launcher::ConfirmResult answer);
    // The next ask_yes_no() returns this; without one it returns false.
    void script_yes_no(bool answer);
    // show_branding_image() accepts the pictures this says are usable;
    // without a check it accepts every one, as the window does a good picture.
    void script_image_check(std::function<bool(const std::string& bytes)> usable);

    // --- what happened ---
    std::vector<PortCall> calls() const;
    // The calls of one method, in order.
    std::vector<PortCall> calls_of(const std::string& method) const;
    // Every confirm() request received, in order.
    std::vector<launcher::ConfirmRequest> confirm_requests() const;
    // Polls until at least `count` calls are recorded or `limit` passes.
    bool wait_for_calls(std::size_t count, std::chrono::milliseconds limit) const;
    // Runs the posted tasks, oldest first; returns how many ran.
    std::size_t run_posted();

    // --- UiPort ---
    void post(std::function<void()> task) override;
    void set_status(const std::string& key, const std::string& text,
                    std::string_view color = ui::MUTED) override;
    void set_detail(const std::string& text, std::optional<double> progress = {}) override;
    void set_transfer_rate(const std::string& text) override;
    void show_transfer_controls(bool shown) override;
    void set_ready(bool ready) override;
    void sync_action_buttons() override;
    void set_path_line(const std::string& text) override;
    void set_realm_chip(const std::string& state, const std::string& label) override;
    void apply_branding() override;
    // Recorded as {"logo" or "banner", the SHA-256 of the bytes}.
    bool show_branding_image(launcher::BrandingImage which, const std::string& bytes) override;
    void show_auto_update(bool enabled) override;
    launcher::ConfirmResult confirm(const launcher::ConfirmRequest& request,
                                    std::chrono::milliseconds limit) override;
    bool ask_yes_no(const std::string& text, std::chrono::milliseconds limit) override;
    void show_error(const std::string& caption, const std::string& text) override;
    void show_info(const std::string& caption, const std::string& text) override;
    void destroy_window() override;

private:
    void record(std::string method, std::vector<std::string> args);

    mutable std::mutex _mutex;
    std::vector<PortCall> _calls;
    std::deque<launcher::ConfirmResult> _confirm_answers;
    std::deque<bool> _yes_no_answers;
    std::vector<launcher::ConfirmRequest> _confirm_requests;
    std::deque<std::function<void()>> _posted;
    std::function<bool(const std::string&)> _image_check;
};

// "0.25" style text of a progress value, "none" when absent; how the fake
// records set_detail's second argument.
std::string progress_text(std::optional<double> progress);

} // namespace brenmoor::testing
