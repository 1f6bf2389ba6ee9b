/*
 * Tests the helpers that find, end and launch the game's process. FakeWindows builds a
 * ConsoleProcessControl from a lambda that records each command and answers with scripted output,
 * so the close_wow and is_wow_running rules are checked on any system. A recording ProcessStarter
 * does the same for launch_wow's command and folder. Under POSIX, _hidden_run runs a real shell,
 * copies of /bin/sleep are spawned under game-like names to be found and signalled by name, and a
 * script stands in for Wine to report how it was started.
 */
#include "shared/game/process.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// posix_spawn in Child hands this environment to each copied sleep.
extern char** environ;
#endif

namespace brenmoor::game {
namespace {

namespace fs = std::filesystem;
using Command = std::vector<std::string>;
using testing::read_file;
using testing::ScopedCwd;
using testing::ScopedEnv;
using testing::TempDir;
using testing::write_file;

// Stands in for Windows: records every command and answers with a scripted
// tasklist output.
struct FakeWindows {
    // Every command given to the runner, in call order, including those that then throw.
    std::vector<Command> commands;
    // Returned as the output of any command that is not taskkill.
    std::string tasklist_output;
    // When set, each call is still recorded and then throws system_error, as if the program could
    // not be started.
    bool tools_missing = false;

    // The lambda captures this, so the returned control must not outlive this FakeWindows; each
    // test builds both in one scope.
    ConsoleProcessControl control() {
        return ConsoleProcessControl([this](const Command& command) {
            commands.push_back(command);
            if (tools_missing) {
                throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                                        "Cannot start " + command.front());
            }
            CompletedProcess done;
            // Only the first word chooses the reply; every taskkill fails as if the image was not
            // running.
            if (command.front() == "taskkill") {
                // No such process: taskkill fails, which is no error here.
                done.exit_code = 128;
                // command.back() is the image name, since close_wow puts it last.
                done.err = "ERROR: The process \"" + command.back() + "\" not found.";
            } else {
                done.out = tasklist_output;
            }
            return done;
        });
    }
};

// close_wow sends one taskkill per spelling of the image name, adding /F only when forced; the
// order of the three spellings is part of the expectation.
TEST(CloseWow, NamesEveryImageToTaskkillInOrder) {
    const Command forced[] = {{"taskkill", "/F", "/IM", "Wow.exe"},
                              {"taskkill", "/F", "/IM", "wow.exe"},
                              {"taskkill", "/F", "/IM", "WoW.exe"}};
    const Command polite[] = {{"taskkill", "/IM", "Wow.exe"},
                              {"taskkill", "/IM", "wow.exe"},
                              {"taskkill", "/IM", "WoW.exe"}};
    {
        FakeWindows windows;
        close_wow(false, windows.control());
        EXPECT_EQ(windows.commands, std::vector<Command>(std::begin(polite), std::end(polite)));
    }
    {
        FakeWindows windows;
        close_wow(true, windows.control());
        EXPECT_EQ(windows.commands, std::vector<Command>(std::begin(forced), std::end(forced)));
    }
    // The constant is compared on every build, not only on Windows, so a change to its value fails
    // here too.
    EXPECT_EQ(CREATE_NO_WINDOW_FLAG, 134217728u);
}

// A runner that cannot start taskkill throws, and close_wow passes that error on rather than
// treating it like taskkill's own failure with exit code 128.
TEST(CloseWow, FailureToStartTaskkillReachesTheCaller) {
    FakeWindows windows;
    windows.tools_missing = true;
    EXPECT_THROW(close_wow(true, windows.control()), std::system_error);
}

// The listing is lower-cased and searched for "wow.exe" anywhere, so "MyWow.exe" counts while
// "wow.ex" and "WowLauncher.exe" do not.
TEST(IsWowRunning, SubstringOfTheLowerCasedListing) {
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {"Image Name     PID\n========\nSystem Idle Process  0\nexplorer.exe  4120\n", false},
        {"explorer.exe  4120\nWow.exe  4312 Console  1  1,204,332 K\n", true},
        {"WOW.EXE 1", true},
        {"WoW.exe 1", true},
        {"MyWow.exe 1", true}, // taskkill never names it, yet it counts
        {"wow.ex 1\nWowLauncher.exe 2", false},
    };
    // A fresh FakeWindows per case keeps commands down to that one call.
    for (const auto& [listing, running] : cases) {
        FakeWindows windows;
        windows.tasklist_output = listing;
        EXPECT_EQ(is_wow_running(windows.control()), running) << listing;
        // Exactly one command, a bare tasklist with no filter.
        EXPECT_EQ(windows.commands, std::vector<Command>{{"tasklist"}});
    }
    // Where tasklist cannot be started, is_wow_running answers false instead of throwing, unlike
    // close_wow.
    FakeWindows broken;
    broken.tools_missing = true;
    EXPECT_FALSE(is_wow_running(broken.control()));
}

#ifdef _WIN32

// cmd writes to both streams and exits 3; only prefixes are compared because each echoed line
// carries cmd's own line ending.
TEST(HiddenRun, CapturesBothStreamsAndTheExitStatus) {
    const CompletedProcess done = _hidden_run({"cmd", "/c", "echo output& echo err 1>&2& exit 3"});
    EXPECT_EQ(done.exit_code, 3);
    EXPECT_EQ(done.out.substr(0, 6), "output");
    EXPECT_EQ(done.err.substr(0, 3), "err");
    EXPECT_THROW(_hidden_run({"brenmoor-no-such-program"}), std::system_error);
}

#else

// Polls `done` until it holds or a few seconds have passed.
bool wait_until(const std::function<bool()>& done) {
    // Gives up after ten seconds and returns false; otherwise it checks every 10 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The default control runs the real programs, so here tasklist and taskkill cannot be started at
// all.
TEST(IsWowRunning, FalseWhereTasklistDoesNotExist) {
    // The real runner on a system without Windows' tools.
    const ConsoleProcessControl windows_tools;
    EXPECT_FALSE(is_wow_running(windows_tools));
    EXPECT_THROW(close_wow(true, windows_tools), std::system_error);
}

// The script's read waits on standard input, so this call only returns if _hidden_run gives the
// child an input that ends at once.
TEST(HiddenRun, CapturesBothStreamsAndTheExitStatus) {
    const CompletedProcess done =
        _hidden_run({"sh", "-c", "printf 'out\\377put'; printf err >&2; read line; exit 3"});
    EXPECT_EQ(done.exit_code, 3);
    EXPECT_EQ(done.out, "output"); // the byte that is not UTF-8 is dropped
    EXPECT_EQ(done.err, "err");

    // Much output on both streams at once must not stall.
    const CompletedProcess busy = _hidden_run(
        {"sh", "-c",
         "head -c 300000 /dev/zero | tr '\\0' a; head -c 300000 /dev/zero | tr '\\0' b >&2"});
    EXPECT_EQ(busy.out, std::string(300000, 'a'));
    EXPECT_EQ(busy.err, std::string(300000, 'b'));

    // A child ended by a signal reports the negated signal number as its exit code.
    EXPECT_EQ(_hidden_run({"sh", "-c", "kill -KILL $$"}).exit_code, -SIGKILL);
    EXPECT_THROW(_hidden_run({"brenmoor-no-such-program"}), std::system_error);
}

// A real process whose image name is `name`: a copy of sleep. Killed and
// reaped when the test is done with it, whatever happened.
class Child {
public:
    // Copies /bin/sleep under `name` so the process carries that image name, and runs it for 60
    // seconds so it outlives the test. A failed spawn leaves _pid at -1, which started() reports.
    Child(const fs::path& folder, const std::string& name) {
        const fs::path program = folder / name;
        // copy_file throws if the target exists, so a name can be used only once per folder.
        fs::copy_file("/bin/sleep", program);
        const std::string path = program.string();
        const std::string seconds = "60";
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(seconds.c_str()),
                        nullptr};
        if (posix_spawn(&_pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
            _pid = -1;
        }
    }
    // Unless wait_for_end already reaped it, the child is killed and reaped here, so no sleep is
    // left running.
    ~Child() {
        if (_pid > 0 && !_reaped) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return _pid > 0; }

    // The signal that ended it, once it has ended (0 while it runs).
    int wait_for_end() {
        int status = 0;
        // waitpid with WNOHANG returns the pid once the child has ended and 0 while it runs.
        const bool ended = wait_until([&] { return ::waitpid(_pid, &status, WNOHANG) == _pid; });
        _reaped = ended;
        // Returns 0 both on time-out and when the child ended without a signal.
        return ended && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

    bool still_running() {
        int status = 0;
        // 0 here means the child has not ended yet.
        return ::waitpid(_pid, &status, WNOHANG) == 0;
    }

private:
    pid_t _pid = -1;
    bool _reaped = false;
};

// One test for every real game process, so that no two of them run at once
// and close one another's children.
TEST(GameProcess, RealProcessesAreFoundAndEndedByName) {
    // All three children share this one test, so no other test's close_wow can end them.
    TempDir dir;
    Child game(dir.path(), "Wow.exe");
    Child lookalike(dir.path(), "MyWow.exe");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(lookalike.started());

    // The default control now runs the real listing, which includes the spawned copies.
    EXPECT_TRUE(is_wow_running());
    const std::string listing = system_process_control().process_listing();
    // The lookalike is in the listing, which by the substring rule alone would count as the game
    // running.
    EXPECT_NE(listing.find("MyWow.exe"), std::string::npos);

    // The polite close ends the game with SIGTERM, while taskkill's exact image names leave
    // MyWow.exe alone.
    close_wow(false);
    EXPECT_EQ(game.wait_for_end(), SIGTERM);
    // Its name only contains the game's: listed as running, but never ended.
    EXPECT_TRUE(lookalike.still_running());

    // A second folder holds the third spelling of the name.
    TempDir other;
    Child stubborn(other.path(), "WoW.exe");
    ASSERT_TRUE(stubborn.started());
    // With no argument, close_wow forces the end, which shows as SIGKILL.
    close_wow();
    EXPECT_EQ(stubborn.wait_for_end(), SIGKILL);
    EXPECT_TRUE(lookalike.still_running());
}

// The fake Wine writes its working folder, its first argument and whether descriptor 57 is open to
// a temporary file, then renames it, so the poll below never reads half a report.
TEST(LaunchWow, StartsTheGameThroughWineInItsFolder) {
    TempDir dir;
    const fs::path game = dir / "World of Warcraft";
    write_file(game / "Wow.exe", "MZ");
    const fs::path report = dir / "report.txt";
    // Stands in for Wine: tells where it ran, with what, and whether a
    // descriptor of the launcher leaked into it.
    write_file(dir / "fake-wine", "#!/bin/sh\n"
                                  "leak=no; [ -e /proc/$$/fd/57 ] && leak=yes\n"
                                  "printf '%s\\n%s\\n%s\\n' \"$PWD\" \"$1\" \"$leak\" > '" +
                                      report.string() +
                                      ".tmp'\n"
                                      "mv '" +
                                      report.string() + ".tmp' '" + report.string() + "'\n");
    // owner_all makes the script executable for the launcher.
    fs::permissions(dir / "fake-wine", fs::perms::owner_all);
    ScopedEnv wine("BRENMOOR_WINE", (dir / "fake-wine").string());
    // dup2 never sets close-on-exec on the new descriptor, so 57 reaches Wine unless the launcher
    // closes it.
    const int leaked = ::open("/dev/null", O_RDONLY); // without close-on-exec
    ASSERT_EQ(::dup2(leaked, 57), 57);

    ScopedCwd cwd(dir.path());
    // The relative path with ".." must be resolved: the report expects the canonical folder and
    // executable.
    launch_wow(fs::path("World of Warcraft") / "Old" / ".." / "Wow.exe");

    // The launch is detached, so the test waits for the report to appear.
    ASSERT_TRUE(wait_until([&] { return fs::exists(report); }));
    const fs::path root = fs::canonical(game);
    EXPECT_EQ(read_file(report), root.string() + "\n" + (root / "Wow.exe").string() + "\nno\n");
    ::close(57);
    ::close(leaked);
}

// A Wine path that does not exist makes launch_wow throw, and start_detached also throws when its
// working folder is missing.
TEST(LaunchWow, FailsWhenWineCannotBeStarted) {
    TempDir dir;
    write_file(dir / "Wow.exe", "MZ");
    ScopedEnv wine("BRENMOOR_WINE", (dir / "no-wine-here").string());
    EXPECT_THROW(launch_wow(dir / "Wow.exe"), std::system_error);
    EXPECT_THROW(platform::start_detached({"sh", "-c", "true"}, dir / "missing-folder"),
                 std::system_error);
}

#endif

// An unset or empty BRENMOOR_WINE means "wine" and any other value is used as the program; the
// working folder is always the canonical executable's parent.
TEST(LaunchWow, CommandAndWorkingFolder) {
    TempDir dir;
    write_file(dir / "Game" / "Wow.exe", "MZ");
    const fs::path exe = fs::canonical(dir / "Game" / "Wow.exe");
    Command command;
    fs::path folder;
    const ProcessStarter record = [&](const Command& c, const fs::path& f) {
        command = c;
        folder = f;
    };

    ScopedCwd cwd(dir / "Game");
    for (const std::optional<std::string>& setting :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"/opt/wine-staging/bin/wine"}}) {
        ScopedEnv wine("BRENMOOR_WINE", setting);
        launch_wow("Wow.exe", record);
        EXPECT_EQ(folder, exe.parent_path());
#ifdef _WIN32
        EXPECT_EQ(command, Command{exe.string()});
#else
        const std::string program = setting && !setting->empty() ? *setting : "wine";
        EXPECT_EQ(command, (Command{program, exe.string()}));
#endif
    }
}

// "Gone" does not exist, yet the message shows the path with ".." removed and made absolute, e.g.
// the canonical test folder joined with "Wow-Old.exe". The starter is never called.
TEST(LaunchWow, MissingExecutableNamesItsAbsolutePath) {
    TempDir dir;
    ScopedCwd cwd(dir.path());
    bool started = false;
    try {
        launch_wow(fs::path("Gone") / ".." / "Wow-Old.exe",
                   [&](const Command&, const fs::path&) { started = true; });
        ADD_FAILURE() << "no error";
    } catch (const GameNotFound& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Wow.exe not found: " + (fs::canonical(dir.path()) / "Wow-Old.exe").string());
    }
    EXPECT_FALSE(started);
}

} // namespace
} // namespace brenmoor::game
