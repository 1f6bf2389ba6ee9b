// The game's process on a real Windows system (or Wine): started by
// launch_wow from its own folder with nothing inherited, then ended by
// close_wow. A stand-in program plays the game.
#include "shared/game/process.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/platform/process.h"
#include "shared/text.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <windows.h>

namespace brenmoor::game {
namespace {

using platform::path_from_utf8;
using testing::TempDir;

struct Report {
    std::filesystem::path folder;
    int arguments = -1;
    DWORD pid = 0;
    bool probe_inherited = true;
};

// Polls for the stand-in's report against a deadline.
std::optional<Report> wait_for_report(const std::filesystem::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(file, std::ios::binary);
        Report report;
        std::string folder;
        int inherited = 1;
        if (in && std::getline(in, folder) && in >> report.arguments >> report.pid >> inherited) {
            if (folder.starts_with("\xEF\xBB\xBF")) {
                folder.erase(0, 3); // the byte-order mark of the UTF-8 stream
            }
            if (folder.ends_with('\r')) {
                folder.pop_back();
            }
            report.folder = path_from_utf8(folder);
            report.probe_inherited = inherited != 0;
            return report;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

class GameProcessWindows : public ::testing::Test {
protected:
    void SetUp() override {
        const auto stand_in = platform::get_env("BRENMOOR_WOW_STAND_IN");
        ASSERT_TRUE(stand_in && !stand_in->empty()) << "BRENMOOR_WOW_STAND_IN is not set";
        // A player's folder with letters beyond ASCII, as many have.
        game = dir / path_from_utf8("J\xC3\xB6hn D\xC5\x93") / "World of Warcraft";
        std::filesystem::create_directories(game);
        std::filesystem::copy_file(path_from_utf8(*stand_in), game / "Wow.exe");
    }

    TempDir dir;
    std::filesystem::path game;
};

// A program named like one of Windows' tools, planted in the working folder
// (where the launcher and a downloaded update also sit), is never started:
// the tools come from the system folder.
TEST_F(GameProcessWindows, SystemToolsComeFromTheSystemFolderOnly) {
    const std::string cmd = text::to_lower(platform::path_to_utf8(platform::system_program("cmd")));
    EXPECT_TRUE(cmd.ends_with("\\system32\\cmd.exe")) << cmd;
    EXPECT_TRUE(std::filesystem::exists(platform::system_program("tasklist")));

    for (const char* tool : {"tasklist.exe", "taskkill.exe", "cmd.exe"}) {
        std::filesystem::copy_file(game / "Wow.exe", game / tool);
    }
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(game);
    (void)system_process_control().process_listing();
    system_process_control().end_processes("NoSuchGame.exe", true);
    platform::run_hidden({"cmd", "/c", "exit", "0"});
    std::filesystem::current_path(before);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(std::filesystem::exists(game / "stand-in-report.txt"));
}

TEST_F(GameProcessWindows, LaunchedFromItsFolderWithNothingInheritedThenClosed) {
    // An inheritable handle in the launcher that the game must not receive.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const std::filesystem::path target = game / "probe-target.txt";
    HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(probe, INVALID_HANDLE_VALUE);
    std::ofstream(game / "probe-handle.txt") << reinterpret_cast<ULONG_PTR>(probe);

    launch_wow(game / "Wow.exe");

    const std::optional<Report> report = wait_for_report(game / "stand-in-report.txt");
    CloseHandle(probe);
    ASSERT_TRUE(report) << "the stand-in never reported";
    EXPECT_TRUE(std::filesystem::equivalent(report->folder, game))
        << platform::path_to_utf8(report->folder);
    EXPECT_EQ(report->arguments, 0);
    EXPECT_FALSE(report->probe_inherited);

    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, report->pid);
    ASSERT_NE(process, nullptr);

    // Wine's tasklist lists nothing, so there the game cannot be seen running;
    // on Windows it must be.
    const std::string listing = system_process_control().process_listing();
    if (listing.find_first_not_of(" \r\n\t") != std::string::npos) {
        EXPECT_TRUE(is_wow_running());
    } else {
        EXPECT_FALSE(is_wow_running());
        RecordProperty("tasklist", "printed nothing (Wine)");
    }

    close_wow(true);
    const DWORD waited = WaitForSingleObject(process, 15000);
    CloseHandle(process);
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "the game was not ended by close_wow";
}

} // namespace
} // namespace brenmoor::game
