// The launcher's hand-over script run for real by cmd: a player whose folders
// hold letters beyond ASCII and a "%" still gets the new launcher, started
// afresh, and the script cleans up after itself.
#include "launcher/core/update_script.h"
#include "shared/game/process.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/platform/files.h"
#include "shared/platform/process.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;
using namespace std::chrono_literals;

template <typename Done> bool wait_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

TEST(UpdateScriptWindows, CmdReplacesTheLauncherStartsItAndDeletesItself) {
    const auto stand_in = platform::get_env("BRENMOOR_WOW_STAND_IN");
    ASSERT_TRUE(stand_in && !stand_in->empty()) << "BRENMOOR_WOW_STAND_IN is not set";
    testing::TempDir dir;
    // "Jöns Dœ 100%": accents for the code page, "%" for cmd's expansion.
    const fs::path user = dir / path_from_utf8("J\xC3\xB6ns D\xC5\x93 100%");
    const fs::path temp = user / "Temp";
    const fs::path installed = user / "Launcher";
    fs::create_directories(temp);
    fs::create_directories(installed);
    // The running launcher, named like the game so close_wow can end the
    // copy the script starts.
    const fs::path current = installed / "Wow.exe";
    testing::write_file(current, "the old launcher");
    const fs::path fresh = temp / "Brenmoor-Vantor-new.exe";
    fs::copy_file(path_from_utf8(*stand_in), fresh);
    const std::string program = testing::read_file(fresh);

    std::string script_text;
    for (const std::string& line : batch_update_script()) {
        script_text += line + "\r\n";
    }
    const fs::path script = temp / "brenmoor_update.bat";
    platform::write_file_atomically(script, script_text);

    start_update_script(script, batch_update_environment(fresh, current, script));

    EXPECT_TRUE(wait_until([&] { return !fs::exists(script); })) << "the script never ended";
    EXPECT_EQ(testing::read_file(current), program);
    EXPECT_FALSE(fs::exists(fresh));
    // The new launcher was started: the stand-in reports into its working
    // folder, the one the script ran in.
    EXPECT_TRUE(wait_until([&] { return fs::exists(temp / "stand-in-report.txt"); }));
    game::close_wow(true);
}

} // namespace
} // namespace brenmoor::launcher
