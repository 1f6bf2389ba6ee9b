#pragma once

#include "launcher/core/worker_context.h"

#include <filesystem>
#include <string_view>

// The update run: brings the game folder in line with the configuration and
// hash list in force, with the player's consent, and decides whether PLAY is
// enabled. Also the two player actions that start one: choosing the game
// executable (Change) and Repair.
namespace brenmoor::launcher {

// The temporary folder inside the game root that archives are downloaded to.
inline constexpr const char* UPDATE_TEMP_FOLDER = ".brenmoor_tmp";

// One whole run on the calling thread (the start-up worker or an update
// worker). Takes the configuration and hash list once and uses them
// throughout. Never throws: every failure is shown in the detail line and an
// "Update failed" box. Ends with `busy` and `_force_repair` false.
void _run_updates(const WorkerContext& context);

// Starts `_run_updates` on a new update worker thread and returns at once.
// The caller has claimed `busy`. When no thread can be started, hands `busy`
// back, tells the player in the detail line and an "Update failed" box, and
// returns false.
bool start_update_worker(const WorkerContext& context);

// What follows the file dialog of Change: stores the executable, saves the
// settings, shows the path and starts a run unless one is already active
// (that run goes on with the game root it began with). UI thread. When the
// settings cannot be saved the player is told, and the choice holds for this
// session.
void choose_wow(const WorkerContext& context, const std::filesystem::path& wow_exe);

// Whether Change should ask before taking this file: its name, ignoring case,
// is not "Wow.exe".
bool needs_not_wow_confirmation(const std::filesystem::path& chosen);

// The Repair action: unless a run is active or no game is selected, starts a
// run that downloads and installs every archive again. UI thread. True when
// a run was started.
bool _repair(const WorkerContext& context);

} // namespace brenmoor::launcher
