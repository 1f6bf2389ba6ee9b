#pragma once

#include "launcher/core/worker_context.h"

#include <functional>
#include <string_view>

// Start-up synchronisation: what the launcher learned last time first, then
// the server's current documents, the branding, the update run and the
// launcher's own update, all off the UI thread.
namespace brenmoor::launcher {

// The cache files of the start-up synchronisation, inside the cache folder.
inline constexpr std::string_view CACHED_CONFIG_FILE = "launcher.json";
inline constexpr std::string_view CACHED_HASHES_FILE = "md5.txt";
inline constexpr std::string_view CACHED_LOGO_FILE = "logo.png";
inline constexpr std::string_view CACHED_BANNER_FILE = "banner.png";

// Each address of a branding image download gets this long (seconds).
inline constexpr double BRANDING_REQUEST_TIMEOUT = 8.0;

// The first step of the boot, on the UI thread before the worker starts:
// when a game is selected, claims `busy` and shows "Checking game files...";
// then puts the cached launcher.json in force (merged over the built-in
// configuration) and applies it to the window; with trusted keys only the
// cached release that still verifies, with its hash list and manifest, so
// the pictures it signs show at once. A missing or damaged cache
// changes nothing and is reported nowhere. True when it claimed `busy`: the
// start-up worker then owns the check and must be told so.
bool boot_from_cache(const WorkerContext& context);

// What the start-up worker hands over to once the documents are in: the
// update run and the launcher's own update check. Tests pass stand-ins.
struct StartupSteps {
    std::function<void(const WorkerContext&)> run_updates;
    std::function<bool(const WorkerContext&)> self_update;
};

// _run_updates and _maybe_self_update.
StartupSteps default_startup_steps();

// The start-up worker's body: fetches launcher.json and md5.txt, caches
// them, applies the branding, starts the branding download, runs the update
// run when a game is selected, then the launcher's update check. A failure
// none of those steps handle ends it with "Failed to start updater. See
// details in a moment." and an error box holding the diagnostic report.
//
// `boot_holds_busy` says that boot_from_cache claimed `busy` for this check.
// The worker only ever clears a `busy` it holds: when the player chose a
// game during the fetch and Change has already started a run, that run
// covers this start and the worker starts none of its own.
void _worker_start(const WorkerContext& context, bool boot_holds_busy,
                   const StartupSteps& steps = default_startup_steps());

// Starts `_worker_start` on its own thread and returns at once. Throws
// std::system_error when no thread can be started; a `busy` claimed by the
// boot is then released.
void start_startup_worker(const WorkerContext& context, bool boot_holds_busy);

// The branding download thread's body: the logo, then the banner, each as
// load_picture() finds it for its source (picture_source). With trusted
// keys a picture the release lists is shown only with its signed bytes and
// cached under their digest; without, a picture on the site is taken from
// the cache when it holds one of at least 2048 bytes, otherwise downloaded
// once. Failures leave the built-in images and are reported nowhere.
void _cache_branding(const WorkerContext& context);

} // namespace brenmoor::launcher
