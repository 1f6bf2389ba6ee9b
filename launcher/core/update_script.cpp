#include "launcher/core/update_script.h"

#include "shared/platform/encoding.h"

namespace brenmoor::launcher {

namespace {

// A path for a double-quoted batch argument: "%" doubled so cmd keeps it
// literally. Windows paths cannot hold a double quote.
std::string batch_quoted(const std::filesystem::path& path) {
    std::string quoted = "\"";
    for (const char c : platform::path_to_utf8(path)) {
        quoted += c;
        if (c == '%') {
            quoted += '%';
        }
    }
    return quoted + "\"";
}

// A path for sh inside single quotes, where nothing is special but the quote
// itself, written as '\''.
std::string shell_quoted(const std::string& text) {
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

std::vector<std::string> batch_update_script(const std::filesystem::path& new_exe,
                                             const std::filesystem::path& current_exe) {
    const std::string fresh = batch_quoted(new_exe);
    const std::string current = batch_quoted(current_exe);
    return {
        "@echo off",
        "chcp 65001 >nul",
        "ping 127.0.0.1 -n 2 >nul",
        "copy /Y " + fresh + " " + current,
        "start \"\" " + current,
        "del " + fresh,
        "del \"%~f0\"",
    };
}

std::vector<std::string> shell_update_script(const std::filesystem::path& new_exe,
                                             const std::filesystem::path& current_exe) {
    const std::string current_text = platform::path_to_utf8(current_exe);
    const std::string fresh = shell_quoted(platform::path_to_utf8(new_exe));
    const std::string current = shell_quoted(current_text);
    const std::string staged = shell_quoted(current_text + ".new");
    return {
        "#!/bin/sh",
        "sleep 1",
        "cp -f -- " + fresh + " " + staged + " && chmod +x -- " + staged + " && mv -f -- " +
            staged + " " + current,
        "nohup " + current + " >/dev/null 2>&1 &",
        "rm -f -- " + fresh,
        "rm -f -- \"$0\"",
    };
}

} // namespace brenmoor::launcher
