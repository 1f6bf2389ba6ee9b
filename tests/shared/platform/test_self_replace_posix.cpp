#include "shared/platform/self_replace.h"
#include "tests/support/temp_dir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace brenmoor::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

mode_t mode_of(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(MakeRunnable, AddsExecuteExactlyWhereReadIsAllowed) {
    const std::pair<mode_t, mode_t> modes[] = {
        {0644, 0755},                             // a download as the umask usually leaves it
        {0600, 0700},                             // private: nobody else gains anything
        {0640, 0750}, {0755, 0755}, {0200, 0300}, // the owner always, to start it at all
    };
    TempDir dir;
    for (const auto& [before, after] : modes) {
        const fs::path file = dir / "launcher-new";
        write_file(file, "\x7F"
                         "ELF");
        ASSERT_EQ(::chmod(file.c_str(), before), 0);
        make_runnable(file);
        EXPECT_EQ(mode_of(file), after) << std::oct << before;
    }
    EXPECT_THROW(make_runnable(dir / "missing"), std::system_error);
}

// A running program keeps its file while a new one is renamed over its
// name: what the swap of the launcher relies on here.
TEST(MoveFile, ARunningProgramIsReplacedUnderItsName) {
    TempDir dir;
    const fs::path program = dir / "launcher";
    fs::copy_file("/bin/sleep", program);
    std::string name = program.string();
    std::string seconds = "30";
    char* const argv[] = {name.data(), seconds.data(), nullptr};
    pid_t running = 0;
    ASSERT_EQ(::posix_spawn(&running, name.c_str(), nullptr, nullptr, argv, nullptr), 0);
    write_file(dir / "launcher-new", "the new launcher");

    move_file(program, dir / "launcher.old");
    move_file(dir / "launcher-new", program);

    EXPECT_EQ(testing::read_file(program), "the new launcher");
    EXPECT_EQ(fs::file_size(dir / "launcher.old"), fs::file_size("/bin/sleep"));
    int status = 0;
    EXPECT_EQ(::waitpid(running, &status, WNOHANG), 0) << "the program ended early";
    ::kill(running, SIGKILL);
    ::waitpid(running, &status, 0);
}

} // namespace
} // namespace brenmoor::platform
