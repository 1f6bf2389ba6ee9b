#pragma once

#include "launcher/core/game_control.h"
#include "launcher/core/launcher_state.h"
#include "launcher/core/pictures.h"
#include "launcher/core/self_swap.h"
#include "launcher/core/time_limits.h"
#include "launcher/core/ui_port.h"
#include "launcher/core/update_script.h"
#include "shared/net/net.h"
#include "shared/platform/self_replace.h"
#include "shared/release/release.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// Everything a background worker of the launcher works with. A worker keeps
// its own copy: the shared pointers keep the state and the port alive for as
// long as the thread runs, whatever happens to the window meanwhile.
namespace brenmoor::launcher {

// The largest launcher download accepted. A release is a few dozen MiB; the
// cap stops a broken or hostile server from filling the player's disk, since
// nothing publishes the executable's exact size.
inline constexpr std::uint64_t SELF_UPDATE_MAX_BYTES = 256ull * 1024 * 1024;

// How the launcher replaces itself with a newer release.
struct SelfUpdateHost {
    // Only the packaged executable replaces itself; a dev or test build run
    // from the build tree never does, nor a Linux package, which the package
    // manager updates.
    bool packaged = false;
    // The running launcher's version, which an announced release must exceed.
    std::string own_version;
    // The running executable, links resolved: what the new one replaces. The
    // new one is downloaded beside it, so that it is swapped in by renames
    // within one folder.
    std::filesystem::path current_exe;
    // Where the hand-over script is written when the swap must wait for the
    // launcher to exit; the same folder at every call. Called only then, so a
    // folder made for the run (on Linux) is made only then.
    std::function<std::filesystem::path()> temporary_folder;
    // Starts the hand-over script on its own with the variables added to its
    // environment, inheriting no handles, and returns at once. Throws when it
    // cannot be started.
    std::function<void(const std::filesystem::path& script, const ScriptEnvironment& environment)>
        start_script;
    // Renames a file over another in one folder: how the running executable
    // is moved aside and the new one moved in.
    MoveFile move_file = platform::move_file;
    // Starts the swapped-in executable on its own and returns at once. Throws
    // when it cannot be started.
    std::function<void(const std::filesystem::path& program)> start_program;
    // The largest download taken for a new executable; tests lower it.
    std::uint64_t max_download_bytes = SELF_UPDATE_MAX_BYTES;
};

// The real launcher's host: build::SELF_UPDATE, LAUNCHER_VERSION, the
// executable's own path, the system's temporary folder, start_update_script
// and the program started detached from its own folder.
SelfUpdateHost system_self_update_host();

// Runs the work on a new detached thread; throws std::system_error when the
// system cannot make one.
using ThreadStarter = std::function<void(std::function<void()> work)>;

// std::thread, detached.
void start_detached_thread(std::function<void()> work);

struct WorkerContext {
    std::shared_ptr<LauncherState> state;
    std::shared_ptr<UiPort> port;
    GameControl game;
    TimeLimits limits;
    // The per-user cache: the documents fetched at start and the branding images.
    std::filesystem::path cache_folder;
    SelfUpdateHost self_update;
    // How update workers are started; tests stand in a system out of threads.
    ThreadStarter start_thread = start_detached_thread;
    // The keys the server's release must be signed with: the build's own by
    // default. With none (an unsigned build) nothing is checked and the
    // launcher takes the server's documents and files as they come.
    release::TrustedKeys trusted_keys = release::built_in_trusted_keys();
    // How the branding download fetches one address; tests stand in one that
    // trusts their own HTTPS certificate.
    PictureFetcher fetch_picture = fetch_picture_bytes;

    // Whether the server's files must carry a signature by a trusted key.
    bool checks_signatures() const { return !trusted_keys.empty(); }
    // Where this launcher's requests may be redirected: a launcher that
    // checks signatures never follows HTTPS down to plain HTTP.
    net::Redirects redirects() const {
        return checks_signatures() ? net::Redirects::keep_https : net::Redirects::any;
    }
};

} // namespace brenmoor::launcher
