// The game's process on POSIX systems: found in the process table, ended by
// signals, started through Wine.
#include "shared/game/process.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/platform/process_table.h"
#include "shared/text.h"

namespace brenmoor::game {
namespace {

// Under Wine a Windows program's process carries the program's own name, so
// the same image names and the same substring rule apply as on Windows.
class ProcessTableControl final : public ProcessControl {
public:
    std::string process_listing() const override {
        std::string listing;
        for (const platform::ProcessEntry& process : platform::list_processes()) {
            listing += process.image_name + "\t" + process.command_name + "\n";
        }
        return listing;
    }

    void end_processes(std::string_view image_name, bool force) const override {
        for (const platform::ProcessEntry& process : platform::list_processes()) {
            if (text::iequals(process.image_name, image_name) ||
                text::iequals(process.command_name, image_name)) {
                // Like taskkill, a process that is gone or not ours is no error.
                platform::signal_process(process.pid, force);
            }
        }
    }
};

} // namespace

const ProcessControl& system_process_control() {
    static const ProcessTableControl control;
    return control;
}

std::vector<std::string> game_launch_command(const std::filesystem::path& exe) {
    std::string wine = platform::get_env("BRENMOOR_WINE").value_or("");
    if (wine.empty()) {
        wine = "wine";
    }
    return {wine, platform::path_to_utf8(exe)};
}

} // namespace brenmoor::game
