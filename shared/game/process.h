#pragma once

#include "shared/platform/process.h"

#include <array>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The game client's process: whether it runs, asking the system to end it,
// and starting it. Nothing is remembered between calls; every question is
// answered afresh from the system's process list.
namespace brenmoor::game {

// The image names the game runs under, named to the system in this order
// when the game is closed.
inline constexpr std::array<std::string_view, 3> WOW_PROCESS_NAMES = {"Wow.exe", "wow.exe",
                                                                      "WoW.exe"};

// Windows' CREATE_NO_WINDOW, used for every hidden console command.
using platform::CREATE_NO_WINDOW_FLAG;

using platform::CompletedProcess;

// Runs a console command (program, then arguments) and returns its exit
// status and output; the seam through which tests stand in for the system.
using CommandRunner = std::function<CompletedProcess(const std::vector<std::string>& command)>;

// Starts a program in a working folder and returns at once.
using ProcessStarter = std::function<void(const std::vector<std::string>& command,
                                          const std::filesystem::path& working_dir)>;

// Runs the console command without a window, waits for it and captures its
// output as text. Throws std::system_error when it cannot be started, never
// for a non-zero exit status.
CompletedProcess _hidden_run(const std::vector<std::string>& command);

// How the running game is found and ended on one kind of system.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;

    // A text that names the image of every running process. Throws when the
    // list cannot be had.
    virtual std::string process_listing() const = 0;

    // Asks every process of this image name (letter case ignored) to end, at
    // once when `force` is set. Matching nothing, or a process that may not be
    // ended, is no error; throws when the system's tool cannot be started.
    virtual void end_processes(std::string_view image_name, bool force) const = 0;
};

// Windows' own tools, run through `runner`: `tasklist` for the listing and
// `taskkill [/F] /IM {name}` to end processes (its exit status ignored).
class ConsoleProcessControl final : public ProcessControl {
public:
    explicit ConsoleProcessControl(CommandRunner runner = _hidden_run);

    std::string process_listing() const override;
    void end_processes(std::string_view image_name, bool force) const override;

    // The taskkill command line for one image name.
    static std::vector<std::string> taskkill_command(std::string_view image_name, bool force);

private:
    CommandRunner _run;
};

// This system's process control: the console tools on Windows; the process
// table and signals (TERM, or KILL when forced) elsewhere.
const ProcessControl& system_process_control();

// The command that starts the game executable: the executable itself on
// Windows; elsewhere Wine (BRENMOOR_WINE when set and not empty, else "wine")
// followed by the executable.
std::vector<std::string> game_launch_command(const std::filesystem::path& exe);

// The game executable is missing. what() is "Wow.exe not found: {exe}".
class GameNotFound : public std::runtime_error {
public:
    explicit GameNotFound(const std::filesystem::path& exe);
};

// Whether the process listing mentions "wow.exe" in any letter case, anywhere
// (so "MyWow.exe" counts too). Never throws: any failure gives false.
bool is_wow_running(const ProcessControl& control = system_process_control());

// Asks the system to end every process named in WOW_PROCESS_NAMES, one name
// after another, all three always; does not wait for the game to go away.
// Throws only when the system's tool cannot be started.
void close_wow(bool force = true, const ProcessControl& control = system_process_control());

// Starts the game: the path made absolute with links and ".." resolved, run
// with no arguments in its own folder, without waiting for it. Throws
// GameNotFound when nothing exists there, std::system_error when it cannot be
// started.
void launch_wow(const std::filesystem::path& wow_exe,
                const ProcessStarter& start = platform::start_detached);

} // namespace brenmoor::game
