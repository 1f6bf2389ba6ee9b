// The launcher's swap of its own executable on Windows, on a program that is
// really running: its file is renamed aside, the new one takes its name and
// starts; a file held open without delete sharing refuses and stays whole.
#include "launcher/core/self_swap.h"
#include "shared/game/process.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/platform/process.h"
#include "shared/platform/self_replace.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <windows.h>

namespace brenmoor::launcher {
namespace {

namespace fs = std::filesystem;
using platform::path_from_utf8;
using testing::write_file;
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

fs::path stand_in() {
    const auto program = platform::get_env("BRENMOOR_WOW_STAND_IN");
    EXPECT_TRUE(program && !program->empty()) << "BRENMOOR_WOW_STAND_IN is not set";
    return path_from_utf8(program.value_or(""));
}

class SelfSwapWindows : public ::testing::Test {
protected:
    SelfSwapWindows() {
        fs::create_directories(folder);
        // Named like the game, so close_wow can end every copy started here.
        fs::copy_file(stand_in(), current);
        write_file(fresh, "MZ the new launcher");
    }
    ~SelfSwapWindows() override { game::close_wow(true); }

    testing::TempDir dir;
    // Accents for the wide-character calls, a "%" for anything that expands.
    const fs::path folder = dir / path_from_utf8("J\xC3\xB6ns D\xC5\x93 100%");
    const fs::path current = folder / "Wow.exe";
    const fs::path fresh = folder / "Wow-new.exe";
};

TEST_F(SelfSwapWindows, TheRunningLauncherIsMovedAsideAndTheNewOneStarts) {
    platform::start_detached({platform::path_to_utf8(current)}, folder);
    ASSERT_TRUE(wait_until([&] { return fs::exists(folder / "stand-in-report.txt"); }));
    fs::remove(folder / "stand-in-report.txt");
    const std::string running = testing::read_file(current);
    fs::copy_file(stand_in(), fresh, fs::copy_options::overwrite_existing);

    ASSERT_EQ(swap_executable(fresh, current, platform::move_file), SwapOutcome::swapped);

    EXPECT_EQ(testing::read_file(set_aside_path(current)), running);
    EXPECT_FALSE(fs::exists(fresh));
    platform::start_detached({platform::path_to_utf8(current)}, folder);
    EXPECT_TRUE(wait_until([&] { return fs::exists(folder / "stand-in-report.txt"); }))
        << "the swapped-in program did not start";
    game::close_wow(true);
    // Once the old one has ended, the next start clears it away.
    EXPECT_TRUE(wait_until([&] {
        remove_set_aside(current);
        return !fs::exists(set_aside_path(current));
    }));
}

TEST_F(SelfSwapWindows, AFileHeldOpenWithoutDeleteSharingRefusesAndStaysWhole) {
    const std::string old = testing::read_file(current);
    // A scanner's look at the file: reading, and sharing read access only.
    HANDLE held = CreateFileW(current.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const SwapOutcome outcome = swap_executable(fresh, current, platform::move_file);
    CloseHandle(held);

    EXPECT_EQ(outcome, SwapOutcome::refused);
    EXPECT_EQ(testing::read_file(current), old);
    EXPECT_FALSE(fs::exists(set_aside_path(current)));
    EXPECT_EQ(testing::read_file(fresh), "MZ the new launcher");
    // Refused, not broken: the same swap goes through once the file is let go.
    EXPECT_EQ(swap_executable(fresh, current, platform::move_file), SwapOutcome::swapped);
    EXPECT_EQ(testing::read_file(current), "MZ the new launcher");
}

} // namespace
} // namespace brenmoor::launcher
