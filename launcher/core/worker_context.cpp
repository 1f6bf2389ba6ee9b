#include "launcher/core/worker_context.h"

#include "shared/paths.h"
#include "shared/platform/encoding.h"
#include "shared/platform/environment.h"

#include <brenmoor/build_config.h>

namespace brenmoor::launcher {
namespace {

// The cache folder, created when possible. A per-user folder that cannot be
// made must not keep the launcher from starting: the workers then fail to
// write their cache files, which they tolerate.
std::filesystem::path cache_folder() {
    try {
        return paths::cache_dir();
    } catch (const std::exception&) {
        return paths::roaming_dir() / platform::path_from_utf8(paths::APP_NAME) / "cache";
    }
}

} // namespace

SelfUpdateHost system_self_update_host() {
    SelfUpdateHost host;
    host.packaged = build::PACKAGED;
    host.current_exe = platform::executable_path();
    host.temporary_folder = paths::temporary_folder();
    host.start_script = start_update_script;
    return host;
}

WorkerContext system_worker_context(std::shared_ptr<LauncherState> state,
                                    std::shared_ptr<UiPort> port) {
    return WorkerContext{
        .state = std::move(state),
        .port = std::move(port),
        .game = system_game_control(),
        .limits = DEFAULT_TIME_LIMITS,
        .cache_folder = cache_folder(),
        .self_update = system_self_update_host(),
    };
}

} // namespace brenmoor::launcher
