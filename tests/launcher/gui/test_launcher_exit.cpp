#include "tests/support/temp_dir.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace brenmoor::testing {
namespace {

struct ProbeRun {
    bool exited = false;
    int code = -1;
    int signal = 0;
};

// Runs the probe with its own per-user and runtime folders and waits for it,
// killing it when it is still running at the deadline (a hung exit).
ProbeRun run_probe(const TempDir& dir, const std::string& mode, const std::string& file = "",
                   const std::string& target = "") {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("APPDATA", (dir / "appdata").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("BRENMOOR_PROBE_MODE", mode.c_str(), 1);
        setenv("BRENMOOR_PROBE_FILE", file.c_str(), 1);
        setenv("BRENMOOR_PROBE_TARGET", target.c_str(), 1);
        execl(BRENMOOR_EXIT_PROBE, BRENMOOR_EXIT_PROBE, static_cast<char*>(nullptr));
        _exit(127);
    }
    ProbeRun run;
    // Generous: a sanitizer build starts slowly. The point is that the
    // process ends at all while its worker sleeps, not how fast.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            run.exited = WIFEXITED(status);
            run.code = run.exited ? WEXITSTATUS(status) : -1;
            run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return run;
}

TEST(LauncherExit, ClosingEndsTheProcessWhileAWorkerSleepsAndSavesTheSettings) {
    TempDir dir;
    const ProbeRun run = run_probe(dir, "sleeping");
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "appdata/BrenmoorVantor/settings.json"));
}

TEST(LauncherExit, AGameFolderWriteInProgressIsFinishedBeforeTheEnd) {
    TempDir dir;
    const auto file = dir / "Data/patch.part";
    std::filesystem::create_directories(file.parent_path());
    const ProbeRun run = run_probe(dir, "writing", file.string());
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(read_file(file), "first half;second half");
}

// Closing mid-install waits for the file being written, not for the rest of
// the archive: the probe closes the window after five files and slows every
// later one, so the install stays short of the archive's files, and every
// file written is whole.
TEST(LauncherExit, ClosingMidInstallEndsAfterTheCurrentFile) {
    TempDir dir;
    constexpr int FILES = 48;
    constexpr std::size_t FILE_SIZE = 512 * 1024;
    std::string content(FILE_SIZE, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>((i * 2654435761u) >> 13); // stored, not compressible
    }
    ZipBuilder builder;
    for (int i = 0; i < FILES; ++i) {
        builder.file("file-" + std::to_string(i) + ".bin", content, ZipBuilder::Method::stored);
    }
    const auto archive = builder.write(dir / "pack.zip");
    const auto game = dir / "game";
    std::filesystem::create_directories(game);

    const ProbeRun run = run_probe(dir, "extracting", archive.string(), game.string());
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.code, 0);

    std::ptrdiff_t written = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(game)) {
        if (file.is_regular_file()) {
            ++written;
            EXPECT_EQ(file.file_size(), FILE_SIZE) << file.path(); // no partial file
        }
    }
    EXPECT_GE(written, 5);     // what was written before the close stays
    EXPECT_LT(written, FILES); // the rest of the archive was not waited for
}

} // namespace
} // namespace brenmoor::testing
#endif
