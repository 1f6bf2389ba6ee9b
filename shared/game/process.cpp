#include "shared/game/process.h"

#include "shared/platform/encoding.h"
#include "shared/text.h"

#include <exception>

namespace brenmoor::game {

CompletedProcess _hidden_run(const std::vector<std::string>& command) {
    return platform::run_hidden(command);
}

ConsoleProcessControl::ConsoleProcessControl(CommandRunner runner) : _run(std::move(runner)) {
}

std::string ConsoleProcessControl::process_listing() const {
    return _run({"tasklist"}).out;
}

void ConsoleProcessControl::end_processes(std::string_view image_name, bool force) const {
    // taskkill fails when no process has the name; that is the common case
    // and no error here, so the exit status is not looked at.
    _run(taskkill_command(image_name, force));
}

std::vector<std::string> ConsoleProcessControl::taskkill_command(std::string_view image_name,
                                                                 bool force) {
    std::vector<std::string> command = {"taskkill"};
    if (force) {
        command.emplace_back("/F");
    }
    command.emplace_back("/IM");
    command.emplace_back(image_name);
    return command;
}

GameNotFound::GameNotFound(const std::filesystem::path& exe)
    : std::runtime_error("Wow.exe not found: " + platform::path_to_utf8(exe)) {
}

bool is_wow_running(const ProcessControl& control) {
    try {
        // A plain substring test over the whole listing, not a comparison of
        // image names: any image whose name contains these letters counts.
        return text::to_lower(control.process_listing()).find("wow.exe") != std::string::npos;
    } catch (const std::exception&) {
        return false;
    }
}

void close_wow(bool force, const ProcessControl& control) {
    for (std::string_view name : WOW_PROCESS_NAMES) {
        control.end_processes(name, force);
    }
}

void launch_wow(const std::filesystem::path& wow_exe, const ProcessStarter& start) {
    const std::filesystem::path exe =
        std::filesystem::weakly_canonical(std::filesystem::absolute(wow_exe));
    if (!std::filesystem::exists(exe)) {
        throw GameNotFound(exe);
    }
    start(game_launch_command(exe), exe.parent_path());
}

} // namespace brenmoor::game
