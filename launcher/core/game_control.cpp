#include "launcher/core/game_control.h"

#include <stdexcept>

namespace brenmoor::launcher {

// The game module's process control has not been built into this launcher
// yet: nothing counts as running, and starting says so plainly instead of
// pretending to have started anything.
GameControl system_game_control() {
    return GameControl{
        .is_wow_running = [] { return false; },
        .launch_wow =
            [](const std::filesystem::path&) {
                throw std::runtime_error("Starting the game is not available in this build yet.");
            },
    };
}

} // namespace brenmoor::launcher
