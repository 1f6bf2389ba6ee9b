#include "launcher/core/game_control.h"

#include "shared/game/process.h"

#include <future>
#include <memory>
#include <thread>

namespace brenmoor::launcher {

GameControl system_game_control() {
    return GameControl{
        .is_wow_running = [] { return game::is_wow_running(); },
        .close_wow = [] { game::close_wow(true); },
        .launch_wow = [](const std::filesystem::path& exe) { game::launch_wow(exe); },
    };
}

bool is_wow_running_within(const GameControl& game, std::chrono::milliseconds limit) {
    // The promise lives as long as either side needs it: a check that
    // outlasts the wait still has somewhere to put its late answer.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answer->get_future();
    std::thread([answer, check = game.is_wow_running] {
        try {
            answer->set_value(check());
        } catch (...) {
            answer->set_value(false);
        }
    }).detach();
    if (result.wait_for(limit) != std::future_status::ready) {
        return false;
    }
    return result.get();
}

} // namespace brenmoor::launcher
