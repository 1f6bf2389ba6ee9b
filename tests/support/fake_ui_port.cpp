#include "tests/support/fake_ui_port.h"

#include "shared/release/release.h"

#include <sstream>
#include <thread>

namespace brenmoor::testing {

std::string progress_text(std::optional<double> progress) {
    if (!progress) {
        return "none";
    }
    std::ostringstream out;
    out << *progress;
    return out.str();
}

// Each name is the enumerator's own spelling. A value outside the listed cases, such as one cast
// from an integer, falls through to "?"; the same holds for every name_of below.
std::string name_of(launcher::StatusLine line) {
    switch (line) {
    case launcher::StatusLine::patches:
        return "patches";
    case launcher::StatusLine::addons:
        return "addons";
    case launcher::StatusLine::client:
        return "client";
    case launcher::StatusLine::realmlist:
        return "realmlist";
    case launcher::StatusLine::game:
        return "game";
    }
    return "?";
}

std::string name_of(launcher::StatusState state) {
    switch (state) {
    case launcher::StatusState::waiting:
        return "waiting";
    case launcher::StatusState::checking:
        return "checking";
    case launcher::StatusState::select_exe:
        return "select_exe";
    case launcher::StatusState::pending:
        return "pending";
    case launcher::StatusState::up_to_date:
        return "up_to_date";
    case launcher::StatusState::needs_update:
        return "needs_update";
    case launcher::StatusState::none:
        return "none";
    case launcher::StatusState::waiting_for_wow:
        return "waiting_for_wow";
    case launcher::StatusState::locales:
        return "locales";
    case launcher::StatusState::game_folder:
        return "game_folder";
    }
    return "?";
}

std::string name_of(launcher::DetailKind kind) {
    switch (kind) {
    case launcher::DetailKind::checking_game_files:
        return "checking_game_files";
    case launcher::DetailKind::fetching_config:
        return "fetching_config";
    case launcher::DetailKind::select_exe_to_continue:
        return "select_exe_to_continue";
    case launcher::DetailKind::select_exe_to_install:
        return "select_exe_to_install";
    case launcher::DetailKind::comparing:
        return "comparing";
    case launcher::DetailKind::waiting_for_confirmation:
        return "waiting_for_confirmation";
    case launcher::DetailKind::updates_skipped:
        return "updates_skipped";
    case launcher::DetailKind::close_wow_to_finish:
        return "close_wow_to_finish";
    case launcher::DetailKind::already_match:
        return "already_match";
    case launcher::DetailKind::downloading:
        return "downloading";
    case launcher::DetailKind::download_progress:
        return "download_progress";
    case launcher::DetailKind::skipped_optional:
        return "skipped_optional";
    case launcher::DetailKind::installing:
        return "installing";
    case launcher::DetailKind::ready:
        return "ready";
    case launcher::DetailKind::ready_already_match:
        return "ready_already_match";
    case launcher::DetailKind::download_failed:
        return "download_failed";
    case launcher::DetailKind::update_failed:
        return "update_failed";
    case launcher::DetailKind::update_stopped:
        return "update_stopped";
    case launcher::DetailKind::update_not_started:
        return "update_not_started";
    case launcher::DetailKind::repairing:
        return "repairing";
    case launcher::DetailKind::startup_failed:
        return "startup_failed";
    case launcher::DetailKind::release_refused:
        return "release_refused";
    case launcher::DetailKind::self_update_skipped:
        return "self_update_skipped";
    case launcher::DetailKind::self_update_bad_file:
        return "self_update_bad_file";
    case launcher::DetailKind::self_update_changed:
        return "self_update_changed";
    case launcher::DetailKind::self_update_declined:
        return "self_update_declined";
    case launcher::DetailKind::updating_launcher:
        return "updating_launcher";
    case launcher::DetailKind::launcher_download_progress:
        return "launcher_download_progress";
    case launcher::DetailKind::installing_launcher:
        return "installing_launcher";
    case launcher::DetailKind::self_update_failed:
        return "self_update_failed";
    case launcher::DetailKind::launching_game:
        return "launching_game";
    }
    return "?";
}

std::string name_of(launcher::RealmChip chip) {
    switch (chip) {
    case launcher::RealmChip::connecting:
        return "connecting";
    case launcher::RealmChip::checking:
        return "checking";
    case launcher::RealmChip::online:
        return "online";
    case launcher::RealmChip::restarting:
        return "restarting";
    case launcher::RealmChip::offline:
        return "offline";
    }
    return "?";
}

std::string name_of(launcher::ReviewKind kind) {
    switch (kind) {
    case launcher::ReviewKind::updates:
        return "updates";
    case launcher::ReviewKind::repair:
        return "repair";
    case launcher::ReviewKind::launcher_update:
        return "launcher_update";
    }
    return "?";
}

std::string name_of(launcher::ReviewChange change) {
    switch (change) {
    case launcher::ReviewChange::install:
        return "install";
    case launcher::ReviewChange::modify:
        return "modify";
    case launcher::ReviewChange::move_out:
        return "move_out";
    case launcher::ReviewChange::realmlist:
        return "realmlist";
    case launcher::ReviewChange::launcher:
        return "launcher";
    }
    return "?";
}

std::string name_of(launcher::FileKind kind) {
    switch (kind) {
    case launcher::FileKind::patches:
        return "patches";
    case launcher::FileKind::addons:
        return "addons";
    case launcher::FileKind::client:
        return "client";
    }
    return "?";
}

// Question has a single listed case, so any other value reaches "?".
std::string name_of(launcher::Question question) {
    switch (question) {
    case launcher::Question::close_game:
        return "close_game";
    }
    return "?";
}

std::string name_of(launcher::MessageKind kind) {
    switch (kind) {
    case launcher::MessageKind::update_failed:
        return "update_failed";
    case launcher::MessageKind::update_stopped:
        return "update_stopped";
    case launcher::MessageKind::update_not_started:
        return "update_not_started";
    case launcher::MessageKind::download_failed:
        return "download_failed";
    case launcher::MessageKind::game_still_running:
        return "game_still_running";
    case launcher::MessageKind::settings_not_saved:
        return "settings_not_saved";
    case launcher::MessageKind::startup_failed:
        return "startup_failed";
    case launcher::MessageKind::release_refused:
        return "release_refused";
    case launcher::MessageKind::self_update_failed:
        return "self_update_failed";
    case launcher::MessageKind::updater_not_started:
        return "updater_not_started";
    }
    return "?";
}

std::string name_of(launcher::StartupStep step) {
    switch (step) {
    case launcher::StartupStep::starting:
        return "starting";
    case launcher::StartupStep::marking_busy:
        return "marking_busy";
    case launcher::StartupStep::fetching_documents:
        return "fetching_documents";
    case launcher::StartupStep::applying_config:
        return "applying_config";
    case launcher::StartupStep::storing_hashes:
        return "storing_hashes";
    case launcher::StartupStep::reading_cached_hashes:
        return "reading_cached_hashes";
    case launcher::StartupStep::checking_release:
        return "checking_release";
    case launcher::StartupStep::applying_branding:
        return "applying_branding";
    case launcher::StartupStep::starting_branding_download:
        return "starting_branding_download";
    case launcher::StartupStep::showing_no_game:
        return "showing_no_game";
    case launcher::StartupStep::checking_game_files:
        return "checking_game_files";
    case launcher::StartupStep::checking_launcher_update:
        return "checking_launcher_update";
    }
    return "?";
}

namespace {

// "kind(a, b)" of the non-empty parts, or "kind" alone.
std::string with_data(std::string kind, const std::vector<std::string>& data) {
    // Empty parts are skipped without leaving a separator. Kind "x" with parts {"", "a", "", "b"}
    // gives "x(a, b)", and all-empty parts give plain "x".
    std::string line;
    for (const std::string& part : data) {
        if (!part.empty()) {
            line += (line.empty() ? "" : ", ") + part;
        }
    }
    return line.empty() ? kind : kind + "(" + line + ")";
}

// A 0/0 pair counts as absent and returns empty, so with_data drops it. Done 3 of total 10 gives
// "3/10", and 0/5 stays "0/5".
std::string pair(std::uint64_t done, std::uint64_t total) {
    return done == 0 && total == 0 ? "" : std::to_string(done) + "/" + std::to_string(total);
}

} // namespace

// The parts go in the order name, reason, host, done/total, index/count. A download_progress with
// done 3, total 10 and nothing else set becomes "download_progress(3/10)".
std::string describe(const launcher::DetailReport& detail) {
    return with_data(name_of(detail.kind),
                     {detail.name, detail.reason, detail.host, pair(detail.done, detail.total),
                      pair(detail.index, detail.count)});
}

// The startup step is named only for startup_failed. For other kinds the empty string is dropped
// by with_data.
std::string describe(const launcher::MessageReport& message) {
    return with_data(
        name_of(message.kind),
        {message.name, message.failure_kind, message.reason,
         message.kind == launcher::MessageKind::startup_failed ? name_of(message.step) : ""});
}

std::string describe(const std::optional<launcher::TransferRate>& rate) {
    if (!rate) {
        return "none";
    }
    // Seconds are shown only when minutes_left is zero. 2048 B/s with 0 minutes and 40 seconds
    // reads "2048 B/s, 40 s", and any non-zero minute count hides the seconds.
    const std::string left = rate->minutes_left == 0 ? std::to_string(rate->seconds_left) + " s"
                                                     : std::to_string(rate->minutes_left) + " min";
    return std::to_string(rate->bytes_per_second) + " B/s, " + left;
}

std::string describe(const launcher::ReviewItem& item) {
    // The file kind is added only for install and modify. Other changes give an empty part, which
    // with_data leaves out.
    const bool counted = item.change == launcher::ReviewChange::install ||
                         item.change == launcher::ReviewChange::modify;
    return with_data(name_of(item.change), {item.from, item.to, counted ? name_of(item.kind) : ""});
}

// Scripted answers are used first in, first out, one for each confirm call.
void FakeUiPort::script_confirm(launcher::ConfirmResult answer) {
    std::lock_guard lock(_mutex);
    _confirm_answers.push_back(answer);
}

void FakeUiPort::script_yes_no(bool answer) {
    std::lock_guard lock(_mutex);
    _yes_no_answers.push_back(answer);
}

// Returns a copy taken under the lock, so the caller can inspect it while the code under test
// keeps recording.
std::vector<PortCall> FakeUiPort::calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

// Keeps only calls whose method matches exactly, in the order they were recorded.
std::vector<PortCall> FakeUiPort::calls_of(const std::string& method) const {
    std::lock_guard lock(_mutex);
    std::vector<PortCall> matching;
    for (const auto& call : _calls) {
        if (call.method == method) {
            matching.push_back(call);
        }
    }
    return matching;
}

std::vector<launcher::ConfirmRequest> FakeUiPort::confirm_requests() const {
    std::lock_guard lock(_mutex);
    return _confirm_requests;
}

// Polls every 2 ms and holds the lock only around the size check, so recording threads are not
// blocked during the sleep. One last check after the deadline counts a call that arrived during
// the final sleep.
bool FakeUiPort::wait_for_calls(std::size_t count, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(_mutex);
            if (_calls.size() >= count) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::lock_guard lock(_mutex);
    return _calls.size() >= count;
}

// Each task is taken off the queue under the lock but run outside it, so a task may itself post or
// record without blocking on the lock. Tasks posted while running are run in the same loop and
// counted in the returned total.
std::size_t FakeUiPort::run_posted() {
    std::size_t count = 0;
    while (true) {
        std::function<void()> task;
        {
            std::lock_guard lock(_mutex);
            if (_posted.empty()) {
                return count;
            }
            task = std::move(_posted.front());
            _posted.pop_front();
        }
        task();
        ++count;
    }
}

// Every port method goes through here, so the call list keeps the order in which threads took the
// lock.
void FakeUiPort::record(std::string method, std::vector<std::string> args) {
    std::lock_guard lock(_mutex);
    _calls.push_back({std::move(method), std::move(args)});
}

void FakeUiPort::post(std::function<void()> task) {
    // record takes _mutex itself, so it runs before the guard below is taken rather than inside
    // it. The "post" call is recorded at posting time, not when run_posted runs the task.
    record("post", {});
    std::lock_guard lock(_mutex);
    _posted.push_back(std::move(task));
}

void FakeUiPort::set_status(const launcher::StatusReport& status) {
    std::vector<std::string> args = {name_of(status.line), name_of(status.state)};
    // A zero count and an empty name are left out, so set_status records two to four arguments.
    if (status.count != 0) {
        args.push_back(std::to_string(status.count));
    }
    if (!status.name.empty()) {
        args.push_back(status.name);
    }
    record("set_status", std::move(args));
}

void FakeUiPort::set_detail(const launcher::DetailReport& detail, std::optional<double> progress) {
    // The detail and its progress become two separate arguments, for example "downloading(a)" and
    // "none".
    record("set_detail", {describe(detail), progress_text(progress)});
}

void FakeUiPort::set_transfer_rate(const std::optional<launcher::TransferRate>& rate) {
    record("set_transfer_rate", {describe(rate)});
}

void FakeUiPort::set_ready(bool ready) {
    record("set_ready", {ready ? "true" : "false"});
}

void FakeUiPort::sync_action_buttons() {
    record("sync_action_buttons", {});
}

void FakeUiPort::set_path_line(const std::string& wow_exe) {
    record("set_path_line", {wow_exe});
}

void FakeUiPort::set_realm_chip(launcher::RealmChip chip) {
    record("set_realm_chip", {name_of(chip)});
}

void FakeUiPort::apply_branding() {
    record("apply_branding", {});
}

// The image is recorded by the SHA-256 hex of its bytes. The check function is copied under the
// lock and called after the lock is released. With no check scripted, every image counts as
// usable.
bool FakeUiPort::show_branding_image(launcher::BrandingImage which, const std::string& bytes) {
    record("show_branding_image", {which == launcher::BrandingImage::logo ? "logo" : "banner",
                                   release::sha256_hex(bytes)});
    std::function<bool(const std::string&)> usable;
    {
        std::lock_guard lock(_mutex);
        usable = _image_check;
    }
    return !usable || usable(bytes);
}

// Replacing the check under the lock lets a test change it while another thread may be inside
// show_branding_image.
void FakeUiPort::script_image_check(std::function<bool(const std::string&)> usable) {
    std::lock_guard lock(_mutex);
    _image_check = std::move(usable);
}

void FakeUiPort::show_auto_update(bool enabled) {
    record("show_auto_update", {enabled ? "true" : "false"});
}

launcher::ConfirmResult FakeUiPort::confirm(const launcher::ConfirmRequest& request,
                                            std::chrono::milliseconds) {
    // With no scripted answer the request is declined and the checkbox keeps the value the request
    // brought. The timeout argument is ignored here and in ask_yes_no.
    record("confirm", {name_of(request.kind), request.version});
    std::lock_guard lock(_mutex);
    _confirm_requests.push_back(request);
    if (_confirm_answers.empty()) {
        return {false, request.checkbox_value};
    }
    const auto answer = _confirm_answers.front();
    _confirm_answers.pop_front();
    return answer;
}

bool FakeUiPort::ask_yes_no(launcher::Question question, std::chrono::milliseconds) {
    record("ask_yes_no", {name_of(question)});
    std::lock_guard lock(_mutex);
    // An empty answer queue answers no.
    if (_yes_no_answers.empty()) {
        return false;
    }
    const bool answer = _yes_no_answers.front();
    _yes_no_answers.pop_front();
    return answer;
}

// The message is recorded in its describe form, so the startup step shows only for startup_failed.
void FakeUiPort::show_error(const launcher::MessageReport& message) {
    record("show_error", {describe(message)});
}

void FakeUiPort::destroy_window() {
    record("destroy_window", {});
}

} // namespace brenmoor::testing
