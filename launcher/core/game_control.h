#pragma once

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

} // namespace brenmoor::launcher
