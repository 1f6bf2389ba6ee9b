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

void FakeUiPort::script_confirm(launcher::ConfirmResult answer) {
    std::lock_guard lock(_mutex);
    _confirm_answers.push_back(answer);
}

void FakeUiPort::script_yes_no(bool answer) {
    std::lock_guard lock(_mutex);
    _yes_no_answers.push_back(answer);
}

std::vector<PortCall> FakeUiPort::calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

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

void FakeUiPort::record(std::string method, std::vector<std::string> args) {
    std::lock_guard lock(_mutex);
    _calls.push_back({std::move(method), std::move(args)});
}

void FakeUiPort::post(std::function<void()> task) {
    record("post", {});
    std::lock_guard lock(_mutex);
    _posted.push_back(std::move(task));
}

void FakeUiPort::set_status(const std::string& key, const std::string& text,
                            std::string_view color) {
    record("set_status", {key, text, std::string(color)});
}

void FakeUiPort::set_detail(const std::string& text, std::optional<double> progress) {
    record("set_detail", {text, progress_text(progress)});
}

void FakeUiPort::set_transfer_rate(const std::string& text) {
    record("set_transfer_rate", {text});
}

void FakeUiPort::show_transfer_controls(bool shown) {
    record("show_transfer_controls", {shown ? "true" : "false"});
}

void FakeUiPort::set_ready(bool ready) {
    record("set_ready", {ready ? "true" : "false"});
}

void FakeUiPort::sync_action_buttons() {
    record("sync_action_buttons", {});
}

void FakeUiPort::set_path_line(const std::string& text) {
    record("set_path_line", {text});
}

void FakeUiPort::set_realm_chip(const std::string& state, const std::string& label) {
    record("set_realm_chip", {state, label});
}

void FakeUiPort::apply_branding() {
    record("apply_branding", {});
}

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

void FakeUiPort::script_image_check(std::function<bool(const std::string&)> usable) {
    std::lock_guard lock(_mutex);
    _image_check = std::move(usable);
}

void FakeUiPort::show_auto_update(bool enabled) {
    record("show_auto_update", {enabled ? "true" : "false"});
}

launcher::ConfirmResult FakeUiPort::confirm(const launcher::ConfirmRequest& request,
                                            std::chrono::milliseconds) {
    record("confirm", {request.title, request.subtitle});
    std::lock_guard lock(_mutex);
    _confirm_requests.push_back(request);
    if (_confirm_answers.empty()) {
        return {false, request.checkbox_value};
    }
    const auto answer = _confirm_answers.front();
    _confirm_answers.pop_front();
    return answer;
}

bool FakeUiPort::ask_yes_no(const std::string& text, std::chrono::milliseconds) {
    record("ask_yes_no", {text});
    std::lock_guard lock(_mutex);
    if (_yes_no_answers.empty()) {
        return false;
    }
    const bool answer = _yes_no_answers.front();
    _yes_no_answers.pop_front();
    return answer;
}

void FakeUiPort::show_error(const std::string& caption, const std::string& text) {
    record("show_error", {caption, text});
}

void FakeUiPort::show_info(const std::string& caption, const std::string& text) {
    record("show_info", {caption, text});
}

void FakeUiPort::destroy_window() {
    record("destroy_window", {});
}

} // namespace brenmoor::testing
