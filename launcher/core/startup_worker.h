#pragma once

#include "launcher/core/worker_context.h"

#include <functional>

// Start-up synchronisation: what the launcher learned last time first, then
// the server's current documents, the branding, the update run and the
// launcher's own update, all off the UI thread.
namespace brenmoor::launcher {

// The first step of the boot, on the UI thread before the worker starts:
// when a game is selected, claims `busy` and shows "Checking game files...";
// then puts the cached launcher.json in force (merged over the built-in
// configuration) and applies it to the window directly. A missing or damaged
// cache changes nothing and is reported nowhere.
void boot_from_cache(const WorkerContext& context);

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
void _worker_start(const WorkerContext& context,
                   const StartupSteps& steps = default_startup_steps());

// Starts `_worker_start` on its own thread and returns at once.
void start_startup_worker(const WorkerContext& context);

// The branding download thread's body: the logo, then the banner, each taken
// from the cache when it holds one of at least 2048 bytes, otherwise
// downloaded once. Failures leave the built-in images and are reported
// nowhere.
void _cache_branding(const WorkerContext& context);

} // namespace brenmoor::launcher
