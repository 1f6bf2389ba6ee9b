#pragma once

#include "launcher/core/worker_context.h"

#include <filesystem>

// The launcher's own update: a newer release announced by the configuration
// is downloaded with MD5 verification and swapped in by a small script once
// the launcher has exited.
namespace brenmoor::launcher {

// The new executable's name in the temporary folder.
inline constexpr const char* SELF_UPDATE_DOWNLOAD = "Brenmoor-Vantor-new.exe";
// The hand-over script's name in the temporary folder.
inline constexpr const char* SELF_UPDATE_SCRIPT = "brenmoor_update.bat";

// Runs on the start-up worker as its last step. True when the hand-over has
// been started and the window is being destroyed; false when the launcher
// goes on unchanged (no newer release, no published MD5, declined, or the
// download failed, each shown as the player expects). Throws for failures
// the start-up worker reports (the script cannot be written or started, an
// announced version that is not text).
bool _maybe_self_update(const WorkerContext& context);

} // namespace brenmoor::launcher
