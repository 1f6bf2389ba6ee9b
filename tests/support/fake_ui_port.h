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
    std::vector<std::string> args; // its arguments as text (see describe below)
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
    // Recorded as {line, state}, then the count when not 0 and the name when
    // not empty: {"patches", "pending", "2"}, {"game", "game_folder", "WoW"}.
    void set_status(const launcher::StatusReport& status) override;
    // Recorded as {describe(detail), progress_text(progress)}.
    void set_detail(const launcher::DetailReport& detail,
                    std::optional<double> progress = {}) override;
    // Recorded as {describe(rate)}.
    void set_transfer_rate(const std::optional<launcher::TransferRate>& rate) override;
    void set_ready(bool ready) override;
    void sync_action_buttons() override;
    void set_path_line(const std::string& wow_exe) override;
    // Recorded as {"online"} and so on.
    void set_realm_chip(launcher::RealmChip chip) override;
    void apply_branding() override;
    // Recorded as {"logo" or "banner", the SHA-256 of the bytes}.
    bool show_branding_image(launcher::BrandingImage which, const std::string& bytes) override;
    void show_auto_update(bool enabled) override;
    // Recorded as {kind, version}; the request itself in confirm_requests().
    launcher::ConfirmResult confirm(const launcher::ConfirmRequest& request,
                                    std::chrono::milliseconds limit) override;
    // Recorded as {"close_game"}.
    bool ask_yes_no(launcher::Question question, std::chrono::milliseconds limit) override;
    // Recorded as {describe(message)}.
    void show_error(const launcher::MessageReport& message) override;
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

// The enumerators' names as the source spells them.
std::string name_of(launcher::StatusLine line);
std::string name_of(launcher::StatusState state);
std::string name_of(launcher::DetailKind kind);
std::string name_of(launcher::RealmChip chip);
std::string name_of(launcher::ReviewKind kind);
std::string name_of(launcher::ReviewChange change);
std::string name_of(launcher::FileKind kind);
std::string name_of(launcher::Question question);
std::string name_of(launcher::MessageKind kind);
std::string name_of(launcher::StartupStep step);

// A report as one line: the kind's name, then its data that is set in
// brackets, in the order the struct declares them, byte pairs and counts as
// "done/total": "downloading(Client.zip, 1/2)", "ready",
// "download_progress(a.zip, 127.0.0.1:80, 10/100)".
std::string describe(const launcher::DetailReport& detail);
// "startup_failed(std::runtime_error, reason, fetching_documents)"; the step
// only for a start-up failure.
std::string describe(const launcher::MessageReport& message);
// "1000 B/s, 45 s" or "1000 B/s, 2 min"; "none" for nothing.
std::string describe(const std::optional<launcher::TransferRate>& rate);
// "install(Patch-Z.zip, Data/patch-Z.MPQ, patches)"; the kind only for an
// install or a modification.
std::string describe(const launcher::ReviewItem& item);

} // namespace brenmoor::testing
