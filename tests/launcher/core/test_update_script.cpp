/*
 * Checks the launcher's hand-over scripts. The batch script is compared line by line with its
 * expected text, and its environment must carry each path as UTF-8 together with the system ping
 * program. Off Windows, the shell script is written to disk, run through start_update_script, and
 * judged by the files it leaves behind.
 */
#include "launcher/core/update_script.h"
#include "shared/platform/encoding.h"
#include "shared/platform/process.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;

TEST(BatchUpdateScript, PathsComeThroughTheEnvironmentExpandedLate) {
    // Nothing of the paths is in the script: cmd would read accents in the
    // console's code page and expand the "%".
    EXPECT_EQ(batch_update_script(),
              (std::vector<std::string>{
                  "@echo off",
                  "setlocal EnableDelayedExpansion",
                  "\"!BRENMOOR_UPDATE_PING!\" 127.0.0.1 -n 2 >nul",
                  "copy /Y \"!BRENMOOR_UPDATE_NEW!\" \"!BRENMOOR_UPDATE_TARGET!\"",
                  "start \"\" \"!BRENMOOR_UPDATE_TARGET!\"",
                  "del \"!BRENMOOR_UPDATE_NEW!\"",
                  "del \"!BRENMOOR_UPDATE_SCRIPT!\"",
              }));
    // The folder holds an é as two UTF-8 bytes and a "%", both of which cmd would mangle inside
    // script text, so the environment must hand them over byte for byte.
    const std::string temp = "C:\\Users\\Jos\xC3\xA9 100%\\Temp\\";
    EXPECT_EQ(
        batch_update_environment(path_from_utf8(temp + "Brenmoor-Vantor-new.exe"),
                                 path_from_utf8("C:\\Games\\Brenmoor-Vantor.exe"),
                                 path_from_utf8(temp + "brenmoor_update.bat")),
        (ScriptEnvironment{
            {"BRENMOOR_UPDATE_NEW", temp + "Brenmoor-Vantor-new.exe"},
            {"BRENMOOR_UPDATE_TARGET", "C:\\Games\\Brenmoor-Vantor.exe"},
            {"BRENMOOR_UPDATE_SCRIPT", temp + "brenmoor_update.bat"},
            {"BRENMOOR_UPDATE_PING", platform::path_to_utf8(platform::system_program("ping"))},
        }));
}

#ifndef _WIN32
// The shell twin really run: the new program replaces the old one and is
// started, whatever the paths hold; the download and the script are gone.
TEST(ShellUpdateScript, ReplacesStartsAndCleansUpWithAwkwardPaths) {
    testing::TempDir folder;
    // An accent, a "%", a quote, $HOME and backticks: any of them left unquoted in the shell
    // script would be expanded or would break its lines.
    const fs::path odd = folder / path_from_utf8("Jos\xC3\xA9 100% it's $HOME `x`");
    fs::create_directories(odd);
    const fs::path current = odd / "launcher";
    const fs::path fresh = odd / "launcher-new";
    const fs::path marker = folder / "started";
    testing::write_file(current, "#!/bin/sh\nexit 0\n");
    // The new launcher proves it was started by writing the marker file, which sits outside the
    // odd folder.
    testing::write_file(fresh, "#!/bin/sh\necho new > '" + marker.string() + "'\n");
    fs::permissions(current, fs::perms::owner_all);

    const fs::path script = odd / "brenmoor_update.sh";
    {
        std::ofstream out(script, std::ios::binary);
        for (const auto& line : shell_update_script(fresh, current)) {
            out << line << '\n';
        }
    }
    // No environment is needed because the shell script carries both paths in its own lines,
    // unlike the batch script.
    start_update_script(script, {});

    // The script deletes itself last, after starting the new launcher.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 20 ms for up to 30 seconds; after a time-out, the checks below show which step
    // never happened.
    while ((fs::exists(script) || !fs::exists(marker)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(fs::exists(marker)) << "the replaced launcher was not started";
    // Both the shebang and "echo new" must be present, so the file now holds the fresh launcher's
    // text rather than the old "exit 0" script.
    EXPECT_EQ(testing::read_file(current).substr(0, 9), "#!/bin/sh");
    EXPECT_NE(testing::read_file(current).find("echo new"), std::string::npos);
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(script));
}
#endif

} // namespace
} // namespace brenmoor::launcher
