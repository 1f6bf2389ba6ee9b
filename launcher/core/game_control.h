#pragma once

#include <filesystem>
#include <functional>

// The game process as the window sees it: whether it runs, and starting it.
// Injected into the window so tests can play the game's part.
namespace brenmoor::launcher {

struct GameControl {
    // Whether the process list mentions the game; never throws.
    std::function<bool()> is_wow_running;
    // Starts the game executable and returns at once; throws with a text fit
    // to show the player.
    std::function<void(const std::filesystem::path& wow_exe)> launch_wow;
};

// The game module's real process control.
GameControl system_game_control();

} // namespace brenmoor::launcher
