// The game's process on Windows: the system's own console tools, and the
// executable started directly.
#include "shared/game/process.h"
#include "shared/platform/encoding.h"

namespace brenmoor::game {

const ProcessControl& system_process_control() {
    static const ConsoleProcessControl control(_hidden_run);
    return control;
}

std::vector<std::string> game_launch_command(const std::filesystem::path& exe) {
    return {platform::path_to_utf8(exe)};
}

} // namespace brenmoor::game
