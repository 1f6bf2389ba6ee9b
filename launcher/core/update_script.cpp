/*
 * Builds and starts the hand-over script that replaces the launcher once it has exited, one for
 * cmd and one for sh. On Windows, batch_update_script() writes fixed lines that read every path
 * from variables, and batch_update_environment() supplies their values. start_update_script() then
 * sets those values in the launcher's own environment before starting the detached child, so the
 * two belong together. The sh script instead carries its paths inline, each passed through
 * shell_quoted().
 */
#include "launcher/core/update_script.h"

#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/platform/process.h"

namespace brenmoor::launcher {

namespace {

// A path for sh inside single quotes, where nothing is special but the quote
// itself, written as '\''.
std::string shell_quoted(const std::string& text) {
    // Example: it's becomes 'it'\''s'. The first quote closes the string, an escaped quote
    // follows, and a new quoted string opens, so sh reads back it's.
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

} // namespace

std::vector<std::string> batch_update_script() {
    // Each variable becomes "!name!" inside double quotes. Delayed expansion reads the value only
    // when the line runs, and the quotes keep a path with spaces as one argument.
    const auto value = [](const char* variable) { return std::string("\"!") + variable + "!\""; };
    // The two-echo ping to the loopback address is the pause that lets the launcher exit before
    // its file is overwritten. copy /Y overwrites without asking. The empty "" after start is the
    // window title, so the quoted path is taken as the program.
    return {
        "@echo off",
        "setlocal EnableDelayedExpansion",
        value(UPDATE_PING_VARIABLE) + " 127.0.0.1 -n 2 >nul",
        "copy /Y " + value(UPDATE_NEW_VARIABLE) + " " + value(UPDATE_TARGET_VARIABLE),
        "start \"\" " + value(UPDATE_TARGET_VARIABLE),
        "del " + value(UPDATE_NEW_VARIABLE),
        "del " + value(UPDATE_SCRIPT_VARIABLE),
    };
}

ScriptEnvironment batch_update_environment(const std::filesystem::path& new_exe,
                                           const std::filesystem::path& current_exe,
                                           const std::filesystem::path& script) {
    // The names are the same constants the batch lines read, so a renamed variable must change in
    // both places.
    return {{UPDATE_NEW_VARIABLE, platform::path_to_utf8(new_exe)},
            {UPDATE_TARGET_VARIABLE, platform::path_to_utf8(current_exe)},
            {UPDATE_SCRIPT_VARIABLE, platform::path_to_utf8(script)},
            {UPDATE_PING_VARIABLE, platform::path_to_utf8(platform::system_program("ping"))}};
}

std::vector<std::string> shell_update_script(const std::filesystem::path& new_exe,
                                             const std::filesystem::path& current_exe) {
    const std::string current_text = platform::path_to_utf8(current_exe);
    const std::string fresh = shell_quoted(platform::path_to_utf8(new_exe));
    const std::string current = shell_quoted(current_text);
    // The staged copy lies beside the target, e.g. /opt/launcher.new next to /opt/launcher, so the
    // final mv is a rename within one folder.
    const std::string staged = shell_quoted(current_text + ".new");
    // The && chain stops at the first failing step, so a failed copy or chmod leaves the old
    // launcher in place. The relaunch and the cleanups on the following lines run either way.
    return {
        "#!/bin/sh",
        "sleep 1",
        "cp -f -- " + fresh + " " + staged + " && chmod +x -- " + staged + " && mv -f -- " +
            staged + " " + current,
        "nohup " + current + " >/dev/null 2>&1 &",
        "rm -f -- " + fresh,
        "rm -f -- \"$0\"",
        // The private folder made for the update, once it is empty.
        "rmdir -- \"${0%/*}\" 2>/dev/null",
    };
}

void start_update_script(const std::filesystem::path& script,
                         const ScriptEnvironment& environment) {
    // The launcher exits right after this; its own environment is the
    // simplest way to hand the values to the child.
    for (const auto& [name, value] : environment) {
        // The values stay set in the launcher's own environment for the rest of its life.
        platform::set_env(name, value);
    }
#ifdef _WIN32
    // Only the file name is passed, with the folder as working directory, so cmd never parses the
    // full path.
    platform::start_detached({"cmd", "/c", platform::path_to_utf8(script.filename())},
                             script.parent_path());
#else
    platform::start_detached({"/bin/sh", platform::path_to_utf8(script)}, script.parent_path());
#endif
}

} // namespace brenmoor::launcher
