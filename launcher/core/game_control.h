#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

// The game process as the launcher sees it: whether it runs, ending it and
// starting it.
// Injected into the window so tests can play the game's part.
namespace brenmoor::launcher {

struct GameControl {
    // Whether the process list mentions the game; never throws.
    std::function<bool()> is_wow_running;
    // Asks the system to end every game process, forcibly, and returns once
    // it has been asked; throws when the request cannot be made.
    std::function<void()> close_wow;
    // Starts the game executable and returns at once; throws with a text fit
    // to show the player.
    std::function<void(const std::filesystem::path& wow_exe)> launch_wow;
};

// The game module's real process control.
GameControl system_game_control();

// is_wow_running's answer when it comes within `limit`; false when it does
// not, as if the game were not running. A listing that hangs is left to end
// on its own thread, so the caller (the window) can never freeze on it.
bool is_wow_running_within(const GameControl& game, std::chrono::milliseconds limit);

} // namespace brenmoor::launcher
