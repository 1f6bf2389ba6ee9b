/*
 * Supplies the real system's defaults for a worker context. The self-update host is wired to the
 * build flag, the launcher's version, its own executable path, the temporary folder and detached
 * process starters. The default thread starter detaches each new thread.
 */
#include "launcher/core/worker_context.h"

#include "shared/defaults.h"
#include "shared/paths.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"
#include "shared/platform/process.h"

#include <brenmoor/build_config.h>
#include <thread>

namespace brenmoor::launcher {

SelfUpdateHost system_self_update_host() {
    SelfUpdateHost host;
    host.packaged = build::SELF_UPDATE;
    host.own_version = std::string(defaults::LAUNCHER_VERSION);
    host.current_exe = platform::executable_path();
    host.temporary_folder = paths::temporary_folder;
    host.start_script = start_update_script;
    // The program's own folder becomes its working directory, and no arguments are passed.
    host.start_program = [](const std::filesystem::path& program) {
        platform::start_detached({platform::path_to_utf8(program)}, program.parent_path());
    };
    return host;
}

void start_detached_thread(std::function<void()> work) {
    std::thread(std::move(work)).detach();
}

} // namespace brenmoor::launcher
