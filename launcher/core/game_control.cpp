#include "launcher/core/game_control.h"

#include "shared/game/process.h"

namespace brenmoor::launcher {

GameControl system_game_control() {
    return GameControl{
        .is_wow_running = [] { return game::is_wow_running(); },
        .close_wow = [] { game::close_wow(true); },
        .launch_wow = [](const std::filesystem::path& exe) { game::launch_wow(exe); },
    };
}

} // namespace brenmoor::launcher
